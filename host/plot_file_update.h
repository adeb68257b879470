// Writing a configured plot file back: the new values of custom items put in
// place of the old ones in the file's own text, so that everything else
// (field order, layout, the other sections) stays as it was byte for byte;
// and the file replaced in one step, never left half-written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot_file.h"

namespace cadhost::plot {

// The text of a plot file with the values of the given items replaced in its
// "custom" object. Each key must be a member there already: an item is never
// added. The text must be a plot file the reader took. Nothing, with the
// reason in `error`, when a key is not in the file or the new text would not
// read back as the same document with those values.
std::optional<std::string> with_custom_values(std::string_view text, const std::vector<Custom_Item>& values,
                                              std::string& error);

// Replaces the file at `path` (a link: the file it points to) by `bytes`:
// they are written to a new file beside it with the old file's permissions,
// flushed to the disk, and renamed over it. False, with the reason in
// `error` and the old file untouched, when any step fails.
bool replace_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace cadhost::plot
