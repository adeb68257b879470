// The new file a result is written to before it is renamed over the old one:
// made in the old file's folder (a rename does not cross file systems) under
// a hidden name of its own, "." + the file's name + "." and six random
// characters. A name too long for the folder's limit with those 8 bytes is
// cut (never inside a UTF-8 character) so that the whole fits: the random
// part keeps the name unique, so any name the file system takes can be
// replaced this way.
#pragma once

#include <cstddef>
#include <string>

namespace cadhost {

// The mkstemp pattern for a new file beside the file called `name`, in a
// folder whose names hold at most `name_limit` bytes.
std::string file_beside_pattern(const std::string& name, std::size_t name_limit);

// Makes the new file beside the file `name` in `folder` ("" for the current
// folder): mode 0600, closed on exec. Its descriptor, with its path in
// `path`; -1 with errno set when it cannot be made.
int make_file_beside(const std::string& folder, const std::string& name, std::string& path);

}  // namespace cadhost
