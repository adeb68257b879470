/*
 * Builds the hidden name pattern for a new file and makes that file with mkostemp, which replaces
 * the six X's with random characters and creates the file exclusively. How much of the old name is
 * kept depends on the folder's own name limit, taken from pathconf.
 */
#include "file_beside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace cadhost {

namespace {

constexpr char random_part[] = ".XXXXXX";
// sizeof counts the terminating NUL, so this is 1 + 7 - 1 = 7 bytes, plus the leading dot: 8.
constexpr std::size_t added_bytes = 1 + sizeof random_part - 1;  // the leading dot and the random part

// UTF-8 continuation bytes have the form 10xxxxxx.
bool continues_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t name_limit_of(const std::string& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf returns -1 when there is no limit or it cannot be found; NAME_MAX is used then.
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

}  // namespace

std::string file_beside_pattern(const std::string& name, std::size_t name_limit) {
    const std::size_t room = name_limit > added_bytes ? name_limit - added_bytes : 0;
    std::size_t kept = name.size();
    // With a limit of 255 the room is 247, so a 300-byte name is cut to 247 bytes. The cut moves
    // back while the first dropped byte continues a character.
    if (kept > room) {
        kept = room;
        while (kept > 0 && continues_character(name[kept])) --kept;
    }
    return "." + name.substr(0, kept) + random_part;
}

int make_file_beside(const std::string& folder, const std::string& name, std::string& path) {
    const std::string where = folder.empty() ? "." : folder;
    path = where + "/" + file_beside_pattern(name, name_limit_of(where));
    return ::mkostemp(path.data(), O_CLOEXEC);
}

}  // namespace cadhost
