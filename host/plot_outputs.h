// The files a plot writes: the received stream into the output and, with
// --picture, each page's picture. Before the plug-in loads, their names are
// checked to lead to files of their own, none of them the plot file, and the
// new files are made beside the old ones; after the plot they are put in
// place together: no old file is replaced unless every new file of the plot
// was written whole and flushed to the disk.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "output_file.h"
#include "page_picture.h"

namespace cadhost {

// One file a plot writes, and what it holds ("the output", "the picture",
// "the picture of page 2").
struct Result_Name {
    std::string role;
    std::string path;
};

// The output, then, when a picture name is given, each page's picture: the
// name given for one page, else the name with "-<page>" before its
// extension (p.png: p-1.png, p-2.png, ...).
std::vector<Result_Name> result_names(const std::string& output, const std::optional<std::string>& picture,
                                      std::size_t pages);

// Whether no two of the names, and no name and the plot file, lead to one
// file (compared by what they lead to: the file behind a descriptor, the end
// of a chain of links, a file not made yet by its resolved path). Otherwise
// false after one message on standard error naming both, e.g.
// "cadhost15: the output same.png and the picture same.png are the same file".
// Several names may lead to one character device (/dev/null, /dev/full, a
// terminal): nothing is kept there that one could cost another.
bool results_are_distinct(const std::string& program, const std::string& plot_file,
                          const std::vector<Result_Name>& names);

// Whether one of the files goes where standard output goes (--out -, say):
// it then takes standard output whole, and the messages go to standard error.
bool results_take_standard_output(const std::vector<Result_Name>& names);

// From here on every message goes to standard error, also what anything else
// in the process writes to standard output.
void move_messages_to_standard_error();

// The new files of a plot, made before the plug-in loads.
struct Plot_Outputs {
    std::unique_ptr<Output_File> stream;
    std::vector<std::unique_ptr<Output_File>> pictures;  // one per page, with a picture name
    Picture_Format picture_format = Picture_Format::ppm;
};

// Makes the new file of each name (the first is the output, the others the
// pictures). A FIFO nobody reads yet is waited for, and the wait is said on
// `messages` ("waiting for a program to read out.fifo"); an interrupt ends
// it. False after a message on standard error when a file cannot be made or
// the wait was interrupted (the files made so far are removed when
// `outputs` goes).
bool make_results(const std::string& program, const std::vector<Result_Name>& names, std::ostream& messages,
                  Plot_Outputs& outputs);

// "; out.prn was left as it was" for an output that replaces a file; "" for
// one written directly.
std::string old_output_kept(const Output_File& output);

// How a plot that ran to its end went, for the lines that say so.
struct Plot_Summary {
    std::size_t pages_sent = 0;
    std::size_t pages = 0;
    std::optional<std::string> cancel_place;  // "row 100", "copy 2"
};

// Puts the results of a plot that ran to its end in place, and says so on
// `out`. `pictures` holds, for each page begun, "" when its picture was
// written and the reason when not (nothing: no picture to put in place).
// The output is finished first and every picture checked; when one of them
// was not written whole, nothing is put in place. Then each new file is
// renamed over its old one, the output first; when a rename fails, the
// others are not renamed, and the last line says which files are new and
// which were left as they were. True when every file took its place.
bool put_results_in_place(const std::vector<std::optional<std::string>>& pictures, const Plot_Summary& summary,
                          Plot_Outputs& outputs, std::ostream& out);

}  // namespace cadhost
