// The plot file reader's sections, shared by its two units: the settings of
// the plot (plot_file_reader.cpp) and its pictures and pages
// (plot_pages_reader.cpp).
#pragma once

#include <vector>

#include "plot_file.h"
#include "plot_file_json.h"

namespace cadhost::plot::sections {

// "pictures": the named pictures of strip-fed image calls.
std::vector<Picture> read_pictures(const json_read::Field& field);

// "pages": the pages and their drawing calls; picture names are looked up
// in `pictures`.
std::vector<Page> read_pages(const json_read::Field& field, const std::vector<Picture>& pictures);

}  // namespace cadhost::plot::sections
