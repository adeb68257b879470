// OutputDebugStringW: the lines a program sends to the debugger, recorded.
#include <mutex>
#include <string>
#include <vector>

#include "service_reset.h"
#include "win_control.h"

namespace {

struct DebugOutput {
    std::mutex mutex;
    std::vector<std::u16string> lines;
};

DebugOutput& output() {
    static DebugOutput* d = new DebugOutput;  // outlives every module's static destruction
    return *d;
}

}  // namespace

namespace winsvc {

void reset_debug_output() {
    std::lock_guard lock(output().mutex);
    output().lines.clear();
}

}  // namespace winsvc

namespace winctl {

std::vector<std::u16string> debug_output() {
    std::lock_guard lock(output().mutex);
    return output().lines;
}

}  // namespace winctl

extern "C" void WINAPI OutputDebugStringW(LPCWSTR text) {
    std::lock_guard lock(output().mutex);
    output().lines.emplace_back(text != nullptr ? text : u"");
}
