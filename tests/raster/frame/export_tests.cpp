// What the plug-in exports: exactly the members the host calls and the device
// creation function under its plain name; everything else of the driver stays
// inside the plug-in.
#include <cxxabi.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The names a shared object exports: defined global or weak symbols of its
// dynamic symbol table, demangled.
template <class Ehdr, class Shdr, class Sym>
std::set<std::string> exported_names(const std::vector<char>& file) {
    // A file too short for an ELF header, such as the empty vector a missing probe file gives,
    // yields no names, so the test fails on a mismatch instead of reading out of bounds.
    std::set<std::string> names;
    if (file.size() < sizeof(Ehdr)) {
        return names;
    }
    Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    // Reads section header number index from the table at e_shoff; a header lying past the file's
    // end comes back zero-filled, and its type SHT_NULL makes the loop skip it.
    const auto section = [&](std::size_t index) {
        Shdr found{};
        const std::size_t at = header.e_shoff + index * sizeof(Shdr);
        if (at + sizeof(Shdr) <= file.size()) {
            std::memcpy(&found, file.data() + at, sizeof found);
        }
        return found;
    };
    // Only SHT_DYNSYM sections are read, because the dynamic symbol table holds what the loader
    // can resolve from outside.
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM) {
            continue;
        }
        // sh_link of a dynamic symbol section gives the index of its string table, and st_name is
        // an offset into that table; a zero-filled table has size 0, so every symbol is then
        // skipped below.
        const Shdr strings = section(symbols.sh_link);
        // Steps one whole entry at a time through sh_size bytes; entry 0 is the null symbol, which
        // is SHN_UNDEF and drops out below.
        for (std::size_t at = symbols.sh_offset; at + sizeof(Sym) <= symbols.sh_offset + symbols.sh_size;
             at += sizeof(Sym)) {
            Sym symbol;
            std::memcpy(&symbol, file.data() + at, sizeof symbol);
            // The binding is the upper four bits of st_info: 0x12 gives 1, STB_GLOBAL, for a
            // global function.
            const unsigned binding = symbol.st_info >> 4;
            // Skips imports (SHN_UNDEF), local bindings and names whose offset lies outside the
            // string table.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
                symbol.st_name >= strings.sh_size) {
                continue;
            }
            const char* mangled = file.data() + strings.sh_offset + symbol.st_name;
            int status = 0;
            // On success __cxa_demangle returns a malloc'd buffer, freed below. A plain C name
            // such as HD_Create_Plotter_Device makes it fail with a nonzero status and return
            // null, so the mangled text is kept. std::free(nullptr) does nothing.
            char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
            names.insert(status == 0 ? demangled : mangled);
            std::free(demangled);
        }
    }
    return names;
}

std::set<std::string> exported_names(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Byte EI_CLASS of e_ident separates the 32-bit layout from the 64-bit one; any other value,
    // including that of a file shorter than e_ident, is read with the 64-bit structures.
    if (file.size() > EI_CLASS && file[EI_CLASS] == ELFCLASS32) {
        return exported_names<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(file);
    }
    return exported_names<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(file);
}

// The driver's own names among the exports (thunks aside).
std::set<std::string> driver_exports(const char* path) {
    std::set<std::string> driver;
    for (const std::string& name : exported_names(path)) {
        // Picks the driver's names by substring, so the runtime and library symbols the shared
        // object also exports stay out of the comparison.
        const bool driver_name =
            name.find("RASTER") != std::string::npos || name.find("raster") != std::string::npos ||
            name.find("HD_Create") != std::string::npos || name.find("g_current_device") != std::string::npos ||
            name.find("get_resource_module") != std::string::npos || name.find("theApp") != std::string::npos;
        // rfind(prefix, 0) tests for a leading prefix. The demangler's "non-virtual thunk to ..."
        // entries are dropped so that only the members themselves are compared.
        if (driver_name && name.rfind("non-virtual thunk", 0) != 0) {
            driver.insert(name);
        }
    }
    return driver;
}

TEST(Exports, OnlyTheHostsEntryPointsAreExported) {
    const std::set<std::string> expected{
        "HD_Create_Plotter_Device",
        "HT_RASTER_Plotter_Class_Factory::HT_RASTER_Plotter_Class_Factory()",
        "HT_RASTER_Plotter_Class_Factory::~HT_RASTER_Plotter_Class_Factory()",
        "HT_RASTER_Plotter_Class_Factory::HD_Create_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler>) const",
        "HT_RASTER_Plotter_Class_Factory::HD_Create_Plotter_Capabilities(char16_t const*, char16_t const*, "
        "char16_t const*) const",
        "HT_RASTER_Plotter_Class_Factory::HD_Create_Plotter_Configuration(char16_t const*, char16_t const*, "
        "char16_t const*) const",
        "HT_RASTER_Plotter_Class_Factory::HD_Create_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler>) const",
        "RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader()",
        "RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler>)",
        "RASTER_DRC_Caps_Loader::Load(HT_Smart_Pointer<HT_Plotter_Definition>, HT_Caps_Loader::Load_Policy)",
        "HT_RASTER_Plotter_Definition::CustomConfigure(HWND__*)",
        "HT_RASTER_Plotter_Definition::Custom_Config_UI_Available()",
        "HT_RASTER_Plotter_Definition::get_driver_hints_helpfile(HT_String&, HT_String&)",
        "HT_RASTER_Plotter_Definition::get_true_device_colors(HT_Smart_Pointer<HT_Palette>) const",
    };

    // Comparing whole sets fails on an extra driver export as well as on a missing one.
    EXPECT_EQ(driver_exports(TEST_EXPORT_PROBE_FILE), expected);
}

}  // namespace
