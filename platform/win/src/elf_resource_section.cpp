// Reads the resource blob section from a library file (ELF, 32 or 64 bit,
// little-endian) without loading it, as version queries by path need.
#include <elf.h>

#include <cstring>
#include <fstream>

#include "win_resource_format.h"

namespace winres {
namespace {

// Finds a section by name in an ELF file read straight from disk and returns its bytes, or an
// empty vector on any failure or when no section matches. ElfFile wraps a stream and bounds every
// read by the file's size. read_layout and read_section read the 32- or 64-bit file header and
// section headers, chosen by the class byte, into the common Section. read_blob_from_file checks
// the identity bytes, reads the header, resolves extended numbering from section 0, loads the
// section-name table, then walks the headers from index 1 comparing names. The three constants cap
// the section count, the name-table size and the result size.
constexpr std::uint64_t max_section_bytes = 64u << 20;
constexpr std::uint64_t max_section_count = 1u << 16;
constexpr std::uint64_t max_name_table_bytes = 1u << 20;

// One section header, in the fields this reader needs.
struct Section {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
};

class ElfFile {
public:
    explicit ElfFile(const std::string& path) : m_file(path, std::ios::binary) {
        m_file.seekg(0, std::ios::end);
        // The size comes from seeking to the end; when the file cannot be opened or its position
        // cannot be told, the size stays 0, so every later read with a nonzero count fails.
        const std::streamoff end = m_file ? static_cast<std::streamoff>(m_file.tellg()) : -1;
        m_size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }

    // Bytes [offset, offset + count) of the file, or false when they are not all there.
    bool read(std::uint64_t offset, void* out, std::uint64_t count) {
        // Written as count > m_size - offset so that offset + count cannot overflow; with a size
        // of 100, offset 90 and count 20 fail because only 10 bytes remain.
        if (offset > m_size || count > m_size - offset) {
            return false;
        }
        // Clears the end-of-file and fail flags an earlier read may have left, which would
        // otherwise make the seek and read do nothing.
        m_file.clear();
        m_file.seekg(static_cast<std::streamoff>(offset));
        m_file.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
        return static_cast<std::uint64_t>(m_file.gcount()) == count;
    }

private:
    std::ifstream m_file;
    std::uint64_t m_size = 0;
};

template <typename Header, typename SectionHeader>
bool read_layout(ElfFile& file, std::uint64_t& table_offset, std::uint64_t& count, std::uint32_t& names_index) {
    Header header;
    // An entry size other than the struct's would make index * sizeof wrong in read_section, so
    // such files are refused.
    if (!file.read(0, &header, sizeof header) || header.e_shentsize != sizeof(SectionHeader)) {
        return false;
    }
    table_offset = header.e_shoff;
    count = header.e_shnum;
    names_index = header.e_shstrndx;
    // A zero table offset means the file has no section table.
    return table_offset != 0;
}

template <typename SectionHeader>
bool read_section(ElfFile& file, std::uint64_t table_offset, std::uint64_t index, Section& out) {
    SectionHeader header;
    if (!file.read(table_offset + index * sizeof header, &header, sizeof header)) {
        return false;
    }
    out = {header.sh_name, header.sh_type, header.sh_offset, header.sh_size, header.sh_link};
    return true;
}

}  // namespace

std::vector<std::uint8_t> read_blob_from_file(const std::string& linux_path) {
    ElfFile file(linux_path);
    unsigned char ident[EI_NIDENT];
    // Only little-endian files are accepted, since the headers are read straight into structs
    // without byte swapping.
    if (!file.read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != ELFDATA2LSB) {
        return {};
    }
    // The class byte picks the 32- or 64-bit layouts for every later header read through
    // section_at and read_layout.
    const bool is64 = ident[EI_CLASS] == ELFCLASS64;
    if (!is64 && ident[EI_CLASS] != ELFCLASS32) {
        return {};
    }
    std::uint64_t table_offset = 0;
    std::uint64_t count = 0;
    std::uint32_t names_index = 0;
    const auto section_at = [&](std::uint64_t index, Section& out) {
        return is64 ? read_section<Elf64_Shdr>(file, table_offset, index, out)
                    : read_section<Elf32_Shdr>(file, table_offset, index, out);
    };
    if (!(is64 ? read_layout<Elf64_Ehdr, Elf64_Shdr>(file, table_offset, count, names_index)
               : read_layout<Elf32_Ehdr, Elf32_Shdr>(file, table_offset, count, names_index))) {
        return {};
    }
    // Extended numbering keeps the real count and name-table index in section 0.
    Section first;
    if (!section_at(0, first)) {
        return {};
    }
    if (count == 0) {
        count = first.size;
    }
    if (names_index == SHN_XINDEX) {
        names_index = first.link;
    }
    Section names;
    // The count cap keeps the scan bounded, and names_index must fall inside the table: with a
    // count of 30, an index of 30 is refused.
    if (count > max_section_count || names_index >= count || !section_at(names_index, names) ||
        names.size > max_name_table_bytes) {
        return {};
    }
    // One extra zero byte ends the last name even when the table itself has no terminator.
    std::vector<char> name_table(static_cast<std::size_t>(names.size) + 1, '\0');
    if (!file.read(names.offset, name_table.data(), names.size)) {
        return {};
    }
    const std::string wanted = RESOURCE_BLOB_SECTION;
    // Index 0 is the reserved entry, so the scan starts at 1; a header that cannot be read ends
    // the whole search with no result.
    for (std::uint64_t i = 1; i < count; ++i) {
        Section section;
        if (!section_at(i, section)) {
            return {};
        }
        // A name offset outside the table is skipped; otherwise the text from that offset up to
        // its zero is compared with the wanted name.
        if (section.name >= names.size || wanted != name_table.data() + section.name) {
            continue;
        }
        // The first section with the wanted name decides the result: one with no bytes in the
        // file, or one larger than 64 MiB, gives an empty result rather than letting the search go
        // on.
        if (section.type == SHT_NOBITS || section.size > max_section_bytes) {
            return {};
        }
        std::vector<std::uint8_t> blob(static_cast<std::size_t>(section.size));
        if (!file.read(section.offset, blob.data(), section.size)) {
            return {};
        }
        return blob;
    }
    // An empty vector stands for every failure and for no match alike, and a matching section of
    // size 0 also yields one.
    return {};
}

}  // namespace winres
