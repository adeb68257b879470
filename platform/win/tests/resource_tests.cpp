// Resources: the blob reader (with damaged blobs), the section of ELF files,
// and the resource services of a loaded module and of a file by path.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>

#include "module_resources_content.h"
#include "sandbox_test.h"
#include "win_module_resources.h"
#include "windows.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Tests three things. First, the resource blob reader on the blob that module_resources_blob
// builds, also after damaging single fields in copies of it. Second, the ELF reader that pulls
// that blob out of a named section of a library file. Third, the Windows resource services on
// modules loaded into the sandbox or files read by path. The byte helpers and entry_of rely on the
// blob layout the damage cases name: a 16-byte header with the entry count at offset 8 and the
// total size at 12, then 16-byte entries of type, id, offset and size.
void put_u32_at(std::vector<std::uint8_t>& blob, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        blob[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Reads four bytes low byte first, starting from the highest and shifting left by 8 each step, so
// bytes 01 02 03 04 give 0x04030201.
std::uint32_t u32_at(const std::vector<std::uint8_t>& blob, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | blob[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// The offset of the table entry of (type, id).
std::size_t entry_of(const std::vector<std::uint8_t>& blob, std::uint32_t type, std::uint32_t id) {
    // Entries start right after the 16-byte header, one every 16 bytes, as many as the count at
    // offset 8.
    for (std::size_t at = 16; at < 16 + 16 * u32_at(blob, 8); at += 16) {
        if (u32_at(blob, at) == type && u32_at(blob, at + 4) == id) {
            return at;
        }
    }
    // On a miss the test fails and 0 is returned, so a damage case using it would then overwrite
    // header bytes instead.
    ADD_FAILURE() << "no entry " << type << "/" << id;
    return 0;
}

TEST(ResourceBlobTest, FindsEveryKindOfResource) {
    const std::vector<std::uint8_t> bytes = wintest::module_resources_blob();
    const winres::ResourceBlob blob(bytes.data(), bytes.size());
    ASSERT_TRUE(blob.valid());

    std::u16string text;
    EXPECT_TRUE(blob.find_string(wintest::non_ascii_string, text));
    EXPECT_EQ(text, wintest::non_ascii_text);
    // missing_string is never added to the blob.
    EXPECT_FALSE(blob.find_string(wintest::missing_string, text));

    winres::DialogTemplate dialog;
    ASSERT_TRUE(blob.find_dialog(wintest::spool_dialog, dialog));
    const winres::DialogTemplate expected = wintest::spool_status();
    EXPECT_EQ(dialog.style, expected.style);
    EXPECT_EQ(dialog.cx, 287);
    EXPECT_EQ(dialog.cy, 91);
    EXPECT_EQ(dialog.font_size, 8);
    EXPECT_EQ(dialog.caption, u"Print Spool Status");
    EXPECT_EQ(dialog.font_face, u"MS Shell Dlg");
    ASSERT_EQ(dialog.controls.size(), 2u);
    EXPECT_EQ(dialog.controls[0].id, 1041);
    EXPECT_EQ(dialog.controls[0].text, u"Current Page");
    EXPECT_EQ(dialog.controls[1].id, -1);
    EXPECT_EQ(dialog.controls[1].style, expected.controls[1].style);
    EXPECT_EQ(dialog.controls[1].cy, 20);
    EXPECT_EQ(dialog.controls[1].class_name, u"Static");
    EXPECT_EQ(dialog.controls[1].text, u"#138");
    // This id belongs to a bitmap, so a dialog lookup under it finds nothing.
    EXPECT_FALSE(blob.find_dialog(wintest::logo_bitmap, dialog));

    winres::Bitmap bitmap;
    ASSERT_TRUE(blob.find_bitmap(wintest::logo_bitmap, bitmap));
    EXPECT_EQ(bitmap.width, 3);
    EXPECT_EQ(bitmap.height, 2);
    EXPECT_EQ(bitmap.pixels, wintest::logo().pixels);

    winres::VersionInfo version;
    ASSERT_TRUE(blob.find_version(version));
    EXPECT_THAT(version.translations, ElementsAre(wintest::english_translation, wintest::german_translation));
    EXPECT_THAT(version.strings, ElementsAre(Pair(u"CompanyName", u"VANTO"), Pair(u"FileVersion", u"1.00")));
}

TEST(ResourceBlobTest, DamagedBlobsAnswerAbsent) {
    const std::vector<std::uint8_t> good = wintest::module_resources_blob();
    const std::size_t string_entry = entry_of(good, winres::RT_STRING_ENTRY, wintest::error_string);
    const std::size_t dialog_entry = entry_of(good, winres::RT_DIALOG_ENTRY, wintest::spool_dialog);
    const std::size_t bitmap_entry = entry_of(good, winres::RT_BITMAP_ENTRY, wintest::logo_bitmap);
    const std::size_t version_entry = entry_of(good, winres::RT_VERSION_ENTRY, 1);
    struct Case {
        const char* damage;
        std::function<void(std::vector<std::uint8_t>&)> apply;
        bool valid;
    };
    // Cases with valid set to false break the header, and the whole blob must read as invalid. The
    // others change one field of a single entry or payload; the blob must stay valid and only that
    // resource must go missing. Payload fields are reached through the entry's offset at +8; for
    // example, the dialog caption length field lies 20 bytes into the dialog payload.
    const std::vector<Case> cases = {
        {"magic", [](auto& b) { b[0] ^= 1; }, false},
        {"format version", [](auto& b) { put_u32_at(b, 4, 2); }, false},
        {"total size past the end", [](auto& b) { put_u32_at(b, 12, static_cast<std::uint32_t>(b.size() + 1)); },
         false},
        {"entry count past the table", [](auto& b) { put_u32_at(b, 8, 0x10000000u); }, false},
        {"cut short", [](auto& b) { b.resize(b.size() / 2); }, false},
        {"string offset past the end", [&](auto& b) { put_u32_at(b, string_entry + 8, 0xFFFFFFF0u); }, true},
        {"string size past the end", [&](auto& b) { put_u32_at(b, string_entry + 12, 0xFFFFFFF0u); }, true},
        {"dialog cut inside a control", [&](auto& b) { put_u32_at(b, dialog_entry + 12, 100); }, true},
        {"dialog caption length", [&](auto& b) { put_u32_at(b, u32_at(b, dialog_entry + 8) + 20, 0x7FFFFFFFu); }, true},
        {"bitmap larger than its payload", [&](auto& b) { put_u32_at(b, u32_at(b, bitmap_entry + 8), 4000); }, true},
        {"bitmap of negative width", [&](auto& b) { put_u32_at(b, u32_at(b, bitmap_entry + 8), 0xFFFFFFFFu); }, true},
        {"version translation count", [&](auto& b) { put_u32_at(b, u32_at(b, version_entry + 8), 0x40000000u); }, true},
        {"version cut inside a string", [&](auto& b) { put_u32_at(b, version_entry + 12, 20); }, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.apply(bytes);
        const winres::ResourceBlob blob(bytes.data(), bytes.size());
        EXPECT_EQ(blob.valid(), c.valid) << c.damage;
        std::u16string text;
        winres::DialogTemplate dialog;
        winres::Bitmap bitmap;
        winres::VersionInfo version;
        // Only the damaged resource goes missing.
        const bool damaged_string = std::string(c.damage).rfind("string", 0) == 0;
        EXPECT_EQ(blob.find_string(wintest::error_string, text), c.valid && !damaged_string) << c.damage;
        EXPECT_EQ(blob.find_dialog(wintest::spool_dialog, dialog),
                  c.valid && std::strstr(c.damage, "dialog") == nullptr)
            << c.damage;
        EXPECT_EQ(blob.find_bitmap(wintest::logo_bitmap, bitmap), c.valid && std::strstr(c.damage, "bitmap") == nullptr)
            << c.damage;
        EXPECT_EQ(blob.find_version(version), c.valid && std::strstr(c.damage, "version") == nullptr) << c.damage;
    }
    // A null pointer is invalid, and so are 15 bytes, one short of the header.
    EXPECT_FALSE(winres::ResourceBlob(nullptr, 100).valid());
    EXPECT_FALSE(winres::ResourceBlob(good.data(), 15).valid());
}

// A minimal ELF file of the given class whose sections are: none, the name
// table, and one section holding `payload` under `section_name`.
std::string elf_file(bool is64, const std::string& section_name, const std::string& payload) {
    // The name table starts with an empty name. That puts ".shstrtab" at offset 1 and the section
    // name at 11, the name offsets put_section uses below.
    const std::string names = std::string("\0.shstrtab\0", 11) + section_name + '\0';
    const std::size_t header_size = is64 ? 64 : 52;
    const std::size_t section_header_size = is64 ? 64 : 40;
    const std::size_t names_at = header_size;
    const std::size_t payload_at = names_at + names.size();
    // The section header table goes after the payload, rounded up to a multiple of 8; for example,
    // an end at 93 becomes 96.
    const std::size_t table_at = (payload_at + payload.size() + 7) & ~std::size_t{7};
    // Leaves room for three section headers; index 0 stays all zeros as the null section.
    std::string file(table_at + 3 * section_header_size, '\0');
    const auto put = [&](std::size_t at, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            file[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        }
    };
    file.replace(0, 4, "\177ELF");
    file[4] = is64 ? 2 : 1;  // class
    file[5] = 1;             // little-endian
    file[6] = 1;             // version
    if (is64) {
        // Sets the section table offset, the size of one section header, the section count of 3
        // and the index 1 of the name table, at the offsets of the 64-bit or the 32-bit header.
        put(0x28, table_at, 8), put(0x3A, section_header_size, 2), put(0x3C, 3, 2), put(0x3E, 1, 2);
    } else {
        put(0x20, table_at, 4), put(0x2E, section_header_size, 2), put(0x30, 3, 2), put(0x32, 1, 2);
    }
    file.replace(names_at, names.size(), names);
    file.replace(payload_at, payload.size(), payload);
    const auto put_section = [&](std::size_t index, std::uint32_t name, std::uint32_t type, std::size_t offset,
                                 std::size_t size) {
        const std::size_t at = table_at + index * section_header_size;
        put(at, name, 4);
        put(at + 4, type, 4);
        // A section's file offset and size lie at 24 and 32 in a 64-bit section header, and at 16
        // and 20 in a 32-bit one.
        put(at + (is64 ? 24 : 16), offset, is64 ? 8 : 4);
        put(at + (is64 ? 32 : 20), size, is64 ? 8 : 4);
    };
    put_section(1, 1, 3 /* string table */, names_at, names.size());
    put_section(2, 11, 1 /* program bits */, payload_at, payload.size());
    return file;
}

using ElfSectionTest = wintest::SandboxTest;

TEST_F(ElfSectionTest, ReadsTheResourceSectionOfBothElfClasses) {
    const std::string payload = "blob bytes";
    for (const bool is64 : {false, true}) {
        write_file("C/lib.dll", elf_file(is64, RESOURCE_BLOB_SECTION, payload));
        EXPECT_EQ(winres::read_blob_from_file(at("C/lib.dll")),
                  std::vector<std::uint8_t>(payload.begin(), payload.end()))
            << (is64 ? "ELF64" : "ELF32");

        write_file("C/lib.dll", elf_file(is64, ".data", payload));
        // The same payload under a different section name yields nothing.
        EXPECT_TRUE(winres::read_blob_from_file(at("C/lib.dll")).empty());

        std::string cut = elf_file(is64, RESOURCE_BLOB_SECTION, payload);
        // Dropping 8 bytes cuts off the end of the last section header, so the table no longer
        // fits in the file and the result is empty.
        cut.resize(cut.size() - 8);
        write_file("C/lib.dll", cut);
        EXPECT_TRUE(winres::read_blob_from_file(at("C/lib.dll")).empty());
    }
    write_file("C/lib.dll", "MZ not an ELF file");
    EXPECT_TRUE(winres::read_blob_from_file(at("C/lib.dll")).empty());
    EXPECT_TRUE(winres::read_blob_from_file(at("C/missing.dll")).empty());
    // The built resources module carries exactly the blob that module_resources_blob produces.
    EXPECT_EQ(winres::read_blob_from_file(RESOURCES_MODULE_FILE), wintest::module_resources_blob());
}

class ModuleResourceTest : public wintest::SandboxTest {
protected:
    // Every test starts with resources.dll loaded, and TearDown frees it. counting.dll is only
    // copied here and is loaded by the test that needs it.
    void SetUp() override {
        SandboxTest::SetUp();
        copy_file(RESOURCES_MODULE_FILE, "C/Drv/resources.dll");
        copy_file(COUNTING_MODULE_FILE, "C/Drv/counting.dll");
        m_module = LoadLibraryW(u"C:\\Drv\\resources.dll");
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override {
        FreeLibrary(m_module);
        SandboxTest::TearDown();
    }
    HMODULE m_module = nullptr;
};

TEST_F(ModuleResourceTest, LoadStringCutsToTheBuffer) {
    struct Case {
        UINT id;
        int size;
        std::u16string text;
    };
    // LoadStringW copies at most size - 1 units, adds a zero and returns the number of units
    // copied. Size 13 keeps the 12 units "Image Engine", size 1 keeps only the zero, and a missing
    // id returns 0 with an empty buffer.
    const Case cases[] = {
        {wintest::byline_string, 4096, wintest::byline_text},
        {wintest::non_ascii_string, 4096, wintest::non_ascii_text},
        {wintest::error_string, 13, u"Image Engine"},
        {wintest::error_string, 1, u""},
        {wintest::missing_string, 4096, u""},
    };
    for (const Case& c : cases) {
        std::u16string buffer(static_cast<std::size_t>(c.size) + 1, u'#');
        EXPECT_EQ(LoadStringW(m_module, c.id, buffer.data(), c.size), static_cast<int>(c.text.size())) << c.id;
        EXPECT_EQ(std::u16string(buffer.c_str()), c.text) << c.id;
        // The guard unit at c.size must stay untouched.
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], u'#') << c.id;
    }
    const WCHAR* direct = nullptr;
    // With size 0, the buffer argument receives a pointer to the string inside the module, and the
    // call returns the full length. The test reads exactly that many units from the pointer.
    EXPECT_EQ(LoadStringW(m_module, wintest::error_string, reinterpret_cast<LPWSTR>(&direct), 0),
              static_cast<int>(wintest::error_text.size()));
    EXPECT_EQ(std::u16string(direct, wintest::error_text.size()), wintest::error_text);
}

TEST_F(ModuleResourceTest, ModulesWithoutResourcesHaveNoStrings) {
    const HMODULE counting = LoadLibraryW(u"C:\\Drv\\counting.dll");
    WCHAR buffer[16];
    EXPECT_EQ(LoadStringW(counting, wintest::byline_string, buffer, 16), 0);
    // counting.dll carries no resources, so the lookup fails with ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadStringW(nullptr, wintest::byline_string, buffer, 16), 0);  // this test program has none
    FreeLibrary(counting);
}

TEST_F(ModuleResourceTest, LoadBitmapCreatesABitmapObject) {
    const HBITMAP bitmap = LoadBitmapW(m_module, MAKEINTRESOURCE(wintest::logo_bitmap));
    ASSERT_NE(bitmap, nullptr);
    // live_bitmap_count counts bitmap objects that were created and not yet deleted.
    EXPECT_EQ(winctl::live_bitmap_count(), 1u);
    winres::Bitmap contents;
    ASSERT_TRUE(winctl::bitmap_contents(bitmap, contents));
    EXPECT_EQ(contents.width, 3);
    EXPECT_EQ(contents.pixels, wintest::logo().pixels);

    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(winctl::live_bitmap_count(), 0u);
    // Deleting the same handle a second time fails, and its contents are no longer reachable.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(winctl::bitmap_contents(bitmap, contents));
    // 139 is an id with no bitmap, and a lookup by the name "LOGO" instead of an id also finds
    // nothing.
    EXPECT_EQ(LoadBitmapW(m_module, MAKEINTRESOURCE(139)), nullptr);
    EXPECT_EQ(LoadBitmapW(m_module, u"LOGO"), nullptr);
}

TEST_F(ModuleResourceTest, FindsDialogTemplatesOfAModule) {
    winres::DialogTemplate dialog;
    ASSERT_TRUE(win_find_dialog_template(m_module, wintest::spool_dialog, dialog));
    EXPECT_EQ(dialog.caption, u"Print Spool Status");
    EXPECT_EQ(dialog.controls.size(), 2u);
    EXPECT_FALSE(win_find_dialog_template(m_module, 116, dialog));
    // A pointer that is not a module handle finds nothing.
    EXPECT_FALSE(win_find_dialog_template(reinterpret_cast<HMODULE>(&dialog), wintest::spool_dialog, dialog));
}

using VersionInfoTest = wintest::SandboxTest;

TEST_F(VersionInfoTest, ReadsTheVersionResourceByPath) {
    copy_file(RESOURCES_MODULE_FILE, "C/Drv/plugin.hdi");
    // The handle is preset to 99 so the check shows the call writes 0 into it.
    DWORD handle = 99;
    const DWORD size = GetFileVersionInfoSizeW(u"C:\\drv\\PLUGIN.HDI", &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<std::uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(u"C:\\Drv\\plugin.hdi", 0, size, block.data()));
    EXPECT_TRUE(winctl::loaded_modules().empty());  // read without loading the file

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
    // Two 4-byte translations, in the order version() gives them.
    ASSERT_EQ(length, 8u);
    std::uint32_t translations[2];
    std::memcpy(translations, value, sizeof translations);
    EXPECT_THAT(translations, ElementsAre(wintest::english_translation, wintest::german_translation));

    struct Case {
        const char16_t* sub_block;
        const char16_t* text;  // null: not found
    };
    // The language and code page in the path match regardless of hex case, and so do value names.
    // A code page that is not among the translations, an unknown name and the root "\\" are not
    // found.
    const Case cases[] = {
        {u"\\StringFileInfo\\040904b0\\CompanyName", u"VANTO"},
        {u"\\StringFileInfo\\040704B0\\fileversion", u"1.00"},
        {u"\\StringFileInfo\\040904e4\\CompanyName", nullptr},
        {u"\\StringFileInfo\\040904b0\\ProductName", nullptr},
        {u"\\", nullptr},
    };
    for (const Case& c : cases) {
        value = nullptr;
        const BOOL found = VerQueryValueW(block.data(), c.sub_block, &value, &length);
        EXPECT_EQ(found != FALSE, c.text != nullptr) << winctl::u8(c.sub_block);
        if (found && c.text != nullptr) {
            EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(value)), c.text);
            // The reported length counts the terminator.
            EXPECT_EQ(length, std::u16string(c.text).size() + 1);
        }
    }

    // A buffer too small for the whole information keeps its beginning only.
    std::vector<std::uint8_t> short_block(20);
    // The call succeeds with a 20-byte buffer, but the cut block no longer holds the translation
    // value.
    ASSERT_TRUE(GetFileVersionInfoW(u"C:\\Drv\\plugin.hdi", 0, 20, short_block.data()));
    EXPECT_FALSE(VerQueryValueW(short_block.data(), u"\\VarFileInfo\\Translation", &value, &length));
}

TEST_F(VersionInfoTest, FilesWithoutVersionInformationHaveNone) {
    copy_file(COUNTING_MODULE_FILE, "C/Drv/counting.dll");
    write_file("C/Drv/text.dll", "text");
    struct Case {
        const char16_t* path;
        DWORD error;
    };
    // A library without resources and a file that is not a library both give
    // ERROR_RESOURCE_TYPE_NOT_FOUND; only a missing file gives ERROR_FILE_NOT_FOUND.
    const Case cases[] = {
        {u"C:\\Drv\\counting.dll", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {u"C:\\Drv\\text.dll", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {u"C:\\Drv\\missing.dll", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileVersionInfoSizeW(c.path, nullptr), 0u) << winctl::u8(c.path);
        EXPECT_EQ(GetLastError(), c.error) << winctl::u8(c.path);
        std::uint8_t block[64];
        EXPECT_FALSE(GetFileVersionInfoW(c.path, 0, sizeof block, block));
    }
}

}  // namespace
