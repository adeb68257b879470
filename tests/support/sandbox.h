// A sandbox of drives in a fresh temporary folder, for tests that install
// plug-ins and libraries at Windows paths of their choosing.
#pragma once

#include <string>
#include <string_view>

namespace testkit {

class Sandbox {
public:
    // Creates the folder, makes it the sandbox root and resets the platform's
    // scripted answers.
    Sandbox();
    // Removes the folder.
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& root() const { return m_root; }

    // Copies a Linux file to a Windows path, creating the folders on the way.
    void install(const std::string& linux_source, std::u16string_view windows_path) const;
    // The Linux path of a Windows path inside the sandbox (it need not exist).
    std::string linux_path(std::u16string_view windows_path) const;

private:
    std::string m_root;
};

}  // namespace testkit
