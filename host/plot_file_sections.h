// The plot file reader's sections, shared by its two units: the settings of
// the plot (plot_file_reader.cpp) and its pictures and pages
// (plot_pages_reader.cpp).
#pragma once

#include <vector>

#include "plot_file.h"
#include "plot_file_json.h"
#include "plot_file_page.h"

namespace cadhost::plot::sections {

// "pictures": the named pictures of strip-fed image calls.
std::vector<Picture> read_pictures(const json_read::Field& field);

// "pages": the pages and their drawing calls, each of the size of `page`;
// picture names are looked up in `pictures`. The work the calls ask for is
// refused past its limit at the call that passes it.
std::vector<Page> read_pages(const json_read::Field& field, const std::vector<Picture>& pictures,
                             const Page_Geometry& page);

}  // namespace cadhost::plot::sections
