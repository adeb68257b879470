// The loader: start-up and shut-down through DllMain, reference counts, the
// search for bare names, exports and module file names.
#include <gmock/gmock.h>

#include "sandbox_test.h"
#include "windows.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises the emulated Windows loader inside a sandbox. Each test copies built test modules into
// a drive folder, then calls LoadLibraryW, FreeLibrary, GetModuleHandleW, GetProcAddress or
// GetModuleFileNameW. It checks the results against the loader's bookkeeping that winctl exposes:
// loaded modules, load counts and the last loader message. The test modules report DllMain through
// message boxes captioned "DllMain", and dll_main_reports collects these in order. The fixture
// copies every module before each test and checks in TearDown that none is still loaded, so each
// test must free exactly what it loaded.
constexpr char16_t drv_folder[] = u"C:\\Program Files\\CAD Host\\drv\\";
// Tests compare reported module paths with these strings, so their case must match the file names
// that copy_file writes in SetUp.
const std::u16string counting_path = std::u16string(drv_folder) + u"counting.dll";
const std::u16string refusing_path = std::u16string(drv_folder) + u"refusing.dll";
const std::u16string nesting_path = std::u16string(drv_folder) + u"nesting.dll";
const std::u16string resources_path = std::u16string(drv_folder) + u"resources.dll";

// Returns the texts of the recorded message boxes captioned "DllMain", in recording order. Other
// boxes are skipped, so an empty result means no module reported a start-up or shut-down.
std::vector<std::u16string> dll_main_reports() {
    std::vector<std::u16string> texts;
    for (const winctl::MessageBoxCall& call : winctl::message_boxes()) {
        if (call.caption == u"DllMain") {
            texts.push_back(call.text);
        }
    }
    return texts;
}

// An export as the function type it has.
template <typename Function>
Function exported(HMODULE module, const char* name) {
    // Casting through a plain function pointer turns the address from GetProcAddress into the
    // requested function type. A missing export still comes back as nullptr, which callers check
    // before calling.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class LoaderTest : public wintest::SandboxTest {
protected:
    // The copies land at the paths the constants above name. The host program path set here is
    // what GetModuleFileNameW(nullptr) reports, and the bare-name search begins in its folder.
    void SetUp() override {
        SandboxTest::SetUp();
        copy_file(COUNTING_MODULE_FILE, "C/Program Files/CAD Host/drv/counting.dll");
        copy_file(REFUSING_MODULE_FILE, "C/Program Files/CAD Host/drv/refusing.dll");
        copy_file(NESTING_MODULE_FILE, "C/Program Files/CAD Host/drv/nesting.dll");
        copy_file(RESOURCES_MODULE_FILE, "C/Program Files/CAD Host/drv/resources.dll");
        winctl::set_host_program_path(u"C:\\Program Files\\CAD Host\\cadhost.exe");
    }

    void TearDown() override {
        // This runs before the base TearDown, so the list still belongs to this test. A test that
        // stops at an ASSERT while holding a library fails here as well.
        EXPECT_THAT(winctl::loaded_modules(), IsEmpty()) << "a test left a library loaded";
        SandboxTest::TearDown();
    }
};

TEST_F(LoaderTest, StartUpRunsOnTheFirstLoadAndShutDownOnTheLastFree) {
    const HMODULE first = LoadLibraryW(counting_path.c_str());
    ASSERT_NE(first, nullptr);
    // This differs from counting_path only in case, so the loader must match the loaded module
    // regardless of case and add a reference instead of loading a second copy.
    const HMODULE second = LoadLibraryW(u"c:\\program files\\cad host\\DRV\\COUNTING.DLL");
    EXPECT_EQ(second, first);
    ASSERT_EQ(winctl::loaded_modules().size(), 1u);
    // Two loads of one file give one module holding 2 references, and DllMain ran only for the
    // first load.
    EXPECT_EQ(winctl::loaded_modules()[0].references, 2u);
    EXPECT_EQ(winctl::loaded_modules()[0].windows_path, counting_path);
    EXPECT_THAT(dll_main_reports(), ElementsAre(u"attach " + counting_path));

    // Going from 2 references to 1 must not detach. Only the second FreeLibrary, reaching 0, adds
    // the "detach" report.
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_THAT(dll_main_reports(), ElementsAre(u"attach " + counting_path));
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_THAT(dll_main_reports(), ElementsAre(u"attach " + counting_path, u"detach " + counting_path));

    // The key is given in upper case here, so load_counts also matches regardless of case. Every
    // LoadLibraryW counts as an attempt and a load, including the one that only raised the
    // reference count.
    const winctl::LoadCounts counts = winctl::load_counts(u"C:\\PROGRAM FILES\\CAD HOST\\DRV\\COUNTING.DLL");
    EXPECT_EQ(counts.attempts, 2u);
    EXPECT_EQ(counts.loads, 2u);
    EXPECT_EQ(counts.frees, 2u);
}

TEST_F(LoaderTest, RefusedStartUpFailsTheLoad) {
    // A DllMain that returns FALSE on attach makes LoadLibraryW fail with ERROR_DLL_INIT_FAILED.
    // No module is left behind, and the attempt is counted but the load is not.
    EXPECT_EQ(LoadLibraryW(refusing_path.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
    // DllMain knew its own path; no shut-down follows a refused start-up.
    EXPECT_THAT(dll_main_reports(), ElementsAre(u"refuse " + refusing_path));
    EXPECT_EQ(GetModuleHandleW(u"refusing.dll"), nullptr);
    EXPECT_EQ(winctl::load_counts(refusing_path).attempts, 1u);
    EXPECT_EQ(winctl::load_counts(refusing_path).loads, 0u);
}

TEST_F(LoaderTest, AStartUpMayLoadAndAShutDownFreeOtherLibraries) {
    const HMODULE nesting = LoadLibraryW(nesting_path.c_str());
    ASSERT_NE(nesting, nullptr);
    // The start-up of nesting.dll loads resources.dll from its own folder. One LoadLibraryW
    // therefore leaves two modules, and the handle the library kept equals the one
    // GetModuleHandleW finds.
    const auto nested_resources = exported<HMODULE (*)()>(nesting, "nested_resources");
    ASSERT_NE(nested_resources, nullptr);
    EXPECT_EQ(nested_resources(), GetModuleHandleW(resources_path.c_str()));
    EXPECT_EQ(winctl::loaded_modules().size(), 2u);

    // Freeing nesting.dll runs its shut-down, which frees resources.dll, so that module shows
    // exactly one load and one free.
    EXPECT_TRUE(FreeLibrary(nesting));
    EXPECT_EQ(winctl::load_counts(resources_path).loads, 1u);
    EXPECT_EQ(winctl::load_counts(resources_path).frees, 1u);
}

TEST_F(LoaderTest, HandlesOfUnloadedLibrariesAreNeverReused) {
    const HMODULE first = LoadLibraryW(counting_path.c_str());
    ASSERT_TRUE(FreeLibrary(first));
    const HMODULE second = LoadLibraryW(counting_path.c_str());
    // The old handle must stay invalid even though the same file is loaded again. FreeLibrary on
    // it fails with ERROR_INVALID_HANDLE, and GetModuleFileNameW fails with ERROR_MOD_NOT_FOUND.
    EXPECT_NE(second, first);

    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    WCHAR name[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(first, name, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(second));
}

TEST_F(LoaderTest, LibrariesThatAreNotThereFailTheLoad) {
    // This file exists but is not a library, so its case expects ERROR_BAD_EXE_FORMAT. The missing
    // files, the folder, the unknown bare name and the empty path all expect ERROR_MOD_NOT_FOUND.
    write_file("C/Program Files/CAD Host/drv/text.dll", "not a library");
    struct Case {
        const char16_t* path;
        DWORD error;
    };
    const Case cases[] = {
        {u"C:\\Missing\\x.dll", ERROR_MOD_NOT_FOUND},
        {u"C:\\Program Files\\CAD Host\\drv\\absent.dll", ERROR_MOD_NOT_FOUND},
        {u"C:\\Program Files\\CAD Host\\drv", ERROR_MOD_NOT_FOUND},
        {u"absent_everywhere.dll", ERROR_MOD_NOT_FOUND},
        {u"", ERROR_MOD_NOT_FOUND},
        {u"C:\\Program Files\\CAD Host\\drv\\text.dll", ERROR_BAD_EXE_FORMAT},
    };
    for (const Case& c : cases) {
        // Clearing the error first ensures the checked error comes from this load and not from the
        // previous case.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.path), nullptr) << winctl::u8(c.path);
        EXPECT_EQ(GetLastError(), c.error) << winctl::u8(c.path);
    }
    // Only the last case names text.dll, so the last loader message is about the file with the bad
    // format.
    EXPECT_THAT(winctl::last_loader_message(), ::testing::HasSubstr("text.dll"));
    // No file was found for the bare name, so the attempt is counted under the name exactly as it
    // was passed.
    EXPECT_EQ(winctl::load_counts(u"absent_everywhere.dll").attempts, 1u);
}

TEST_F(LoaderTest, BareNamesAreSearchedInTheProgramFolderThenTheCurrentFolder) {
    struct Case {
        std::vector<std::string> copies;  // below C:
        std::u16string expected;
    };
    // In the first case the name exists in both folders and the program folder wins; in the second
    // it exists only in the current folder. The reported path keeps the requested upper-case
    // spelling, because the file is matched regardless of case.
    const std::vector<Case> cases = {
        {{"Program Files/CAD Host/plain.dll", "Work/plain.dll"}, u"C:\\Program Files\\CAD Host\\PLAIN.DLL"},
        {{"Work/plain.dll"}, u"C:\\Work\\PLAIN.DLL"},
    };
    for (const Case& c : cases) {
        for (const std::string& copy : c.copies) {
            copy_file(RESOURCES_MODULE_FILE, "C/" + copy);
        }
        // Creates C:\Work before SetCurrentDirectoryW, whatever the case copies.
        write_file("C/Work/marker", "");
        ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Work"));
        const HMODULE module = LoadLibraryW(u"PLAIN.DLL");
        ASSERT_NE(module, nullptr);
        WCHAR name[MAX_PATH];
        GetModuleFileNameW(module, name, MAX_PATH);
        EXPECT_EQ(std::u16string(name), c.expected);
        // A loaded library is found by its name alone.
        EXPECT_EQ(LoadLibraryW(u"plain.dll"), module);
        FreeLibrary(module);
        FreeLibrary(module);
        // Both copies are removed so the next case starts with only its own files.
        // std::filesystem::remove returns false instead of throwing when a file is absent.
        std::filesystem::remove(at("C/Program Files/CAD Host/plain.dll"));
        std::filesystem::remove(at("C/Work/plain.dll"));
    }
}

TEST_F(LoaderTest, GetProcAddressFindsOnlyTheLibrarysOwnExports) {
    const HMODULE module = LoadLibraryW(counting_path.c_str());
    ASSERT_NE(module, nullptr);
    const auto answer = exported<int (*)()>(module, "counting_module_answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // "GetLastError" is reachable from the library, but is not its export.
    for (const char* name : {"missing_export", "GetLastError"}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
        // Both misses set ERROR_PROC_NOT_FOUND, which was cleared just before each call.
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
    // A lookup by ordinal, as MAKEINTRESOURCEA builds it, finds nothing either.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr);
    FreeLibrary(module);
}

TEST_F(LoaderTest, ModuleFileNamesAreCutToTheBuffer) {
    const HMODULE module = LoadLibraryW(counting_path.c_str());
    ASSERT_NE(module, nullptr);
    // The path length without its terminator. Each case gives the buffer size, the expected return
    // value, the expected text and the expected error.
    const auto length = static_cast<DWORD>(counting_path.size());
    struct Case {
        DWORD size;
        DWORD result;
        std::u16string text;
        DWORD error;
    };
    // With room for the terminator, the whole path and its length come back with no error. With a
    // size of length or 10, the text is cut to size - 1 units plus a zero, the call returns size
    // and sets ERROR_INSUFFICIENT_BUFFER. With a size of 1 only the zero fits.
    const Case cases[] = {
        {length + 1, length, counting_path, 0},
        {length, length, counting_path.substr(0, length - 1), ERROR_INSUFFICIENT_BUFFER},
        {10, 10, counting_path.substr(0, 9), ERROR_INSUFFICIENT_BUFFER},
        {1, 1, u"", ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : cases) {
        // Four guard units follow the stated size; checking buffer[c.size] catches any write past
        // the buffer the call was given.
        std::u16string buffer(c.size + 4, u'#');
        SetLastError(0);
        EXPECT_EQ(GetModuleFileNameW(module, buffer.data(), c.size), c.result) << c.size;
        EXPECT_EQ(std::u16string(buffer.c_str()), c.text) << c.size;
        EXPECT_EQ(buffer[c.size], u'#') << "wrote past the buffer at size " << c.size;
        EXPECT_EQ(GetLastError(), c.error) << c.size;
    }
    EXPECT_EQ(GetModuleFileNameW(module, nullptr, 0), 0u);
    FreeLibrary(module);
}

TEST_F(LoaderTest, TheMainProgramIsTheScriptedHostProgram) {
    WCHAR name[MAX_PATH];
    // 37 is the length of the host program path set in SetUp: 2 + 1 + 13 + 1 + 8 + 1 + 11 units,
    // without the terminator.
    EXPECT_EQ(GetModuleFileNameW(nullptr, name, MAX_PATH), 37u);
    EXPECT_EQ(std::u16string(name), u"C:\\Program Files\\CAD Host\\cadhost.exe");
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), name, MAX_PATH), 37u);

    // With an empty host path, the main program's name falls back to this test executable, mapped
    // to a Windows path by to_windows_path.
    winctl::set_host_program_path(u"");
    GetModuleFileNameW(nullptr, name, MAX_PATH);
    EXPECT_EQ(std::u16string(name), winctl::to_windows_path(std::filesystem::read_symlink("/proc/self/exe")));
}

TEST_F(LoaderTest, GetModuleHandleFindsLoadedLibrariesWithoutAReference) {
    const HMODULE module = LoadLibraryW(counting_path.c_str());
    ASSERT_NE(module, nullptr);
    // The file name with or without its extension, in any case, the full path, forward slashes and
    // a ".." part all lead to the same module.
    for (const char16_t* name :
         {u"counting.dll", u"COUNTING.DLL", u"counting", u"C:\\Program Files\\CAD Host\\drv\\Counting.dll",
          u"C:/program files/cad host/drv/../drv/counting.dll"}) {
        EXPECT_EQ(GetModuleHandleW(name), module) << winctl::u8(name);
    }
    EXPECT_EQ(GetModuleHandleW(u"nesting.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // GetModuleHandleW adds no reference, so the count is still the one from the single
    // LoadLibraryW.
    EXPECT_EQ(winctl::loaded_modules()[0].references, 1u);
    FreeLibrary(module);
}

}  // namespace
