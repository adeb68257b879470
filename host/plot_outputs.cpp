/*
 * Names the files a plot writes, checks them against each other, the plot file and standard
 * output, makes their new files, and finally puts those in place. Plot_Outputs carries the files
 * between the two ends. make_results stores the first file it makes as the stream and the rest as
 * pictures, so the names must come in result_names order. put_results_in_place then finishes the
 * stream, checks the picture reasons it is given and commits each file. Only the output and the
 * pictures with a reason entry are committed.
 */
#include "plot_outputs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "file_identity.h"
#include "interrupt.h"

namespace cadhost {

namespace {

// The path of page `page`'s picture, of `pages`.
std::string picture_path(const std::string& path, std::size_t page, std::size_t pages) {
    // With one page the picture keeps exactly the given name.
    if (pages == 1) return path;
    // "dir/p.png" for page 2 gives "dir/p-2.png". A name with no extension, "out", gives "out-2".
    // A bare name has an empty parent, and joining onto it leaves just the new file name.
    const std::filesystem::path given(path);
    return (given.parent_path() / (given.stem().string() + "-" + std::to_string(page) + given.extension().string()))
        .string();
}

// Where a name leads, when it leads anywhere a file can be written.
struct Named_File {
    // Both pointers refer into the caller's names (or the static plot-file role), so entries are
    // valid only during results_are_distinct.
    const std::string* role;
    const std::string* path;
    File_Identity identity;
};

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each name after the first is preceded by " and " when it is the last and ", " otherwise:
        // ["a","b","c"] gives "a, b and c".
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// "a is new; b and c were left as they were" (either part may be missing).
std::string new_and_kept(const std::vector<std::string>& made_new, const std::vector<std::string>& kept) {
    std::string text;
    // The verb agrees with the count: one name "is new", more "are new".
    if (!made_new.empty()) text = listed(made_new) + (made_new.size() == 1 ? " is new" : " are new");
    if (!kept.empty()) {
        if (!text.empty()) text += "; ";
        text += listed(kept) + (kept.size() == 1 ? " was left as it was" : " were left as they were");
    }
    return text;
}

}  // namespace

std::vector<Result_Name> result_names(const std::string& output, const std::optional<std::string>& picture,
                                      std::size_t pages) {
    // The output always comes first; make_results depends on this to pick the stream.
    std::vector<Result_Name> names{{"the output", output}};
    if (!picture) return names;
    for (std::size_t page = 1; page <= pages; ++page) {
        names.push_back({pages == 1 ? "the picture" : "the picture of page " + std::to_string(page),
                         picture_path(*picture, page, pages)});
    }
    return names;
}

bool results_are_distinct(const std::string& program, const std::string& plot_file,
                          const std::vector<Result_Name>& names) {
    // Static so its address is fixed; the check further down recognises the plot file's entry by
    // comparing that pointer, not the text.
    static const std::string plot_file_role = "the plot file";
    std::vector<Named_File> files;
    // A plot file that cannot be identified is not entered, so nothing is compared with it.
    if (const std::optional<File_Identity> identity = path_identity(plot_file)) {
        files.push_back({&plot_file_role, &plot_file, *identity});
    }
    for (const Result_Name& name : names) {
        // A name that leads nowhere is refused when its file is made.
        const std::optional<File_Identity> identity = result_identity(name.path);
        if (!identity) continue;
        for (const Named_File& earlier : files) {
            // A shared character device is let through. same_file being true means the earlier
            // entry is that device too.
            if (!same_file(earlier.identity, *identity) || identity->character_device) continue;
            // The results named in their order, the plot file last.
            const std::string earlier_name = *earlier.role + " " + *earlier.path;
            const std::string this_name = name.role + " " + name.path;
            // When the clash is with the plot file, the result is named first, as in "the output
            // x.prn and the plot file x.prn are the same file".
            const bool plot_file = earlier.role == &plot_file_role;
            std::cerr << program << ": " << (plot_file ? this_name : earlier_name) << " and "
                      << (plot_file ? earlier_name : this_name) << " are the same file\n";
            return false;
        }
        // Entered only after the comparisons, so each name is checked against the plot file and
        // the names before it, and only once per pair.
        files.push_back({&name.role, &name.path, *identity});
    }
    return true;
}

bool results_take_standard_output(const std::vector<Result_Name>& names) {
    const std::optional<File_Identity> standard_output = descriptor_identity(STDOUT_FILENO);
    // A terminal or /dev/null on standard output is never counted as taken, matching the
    // character-device rule in results_are_distinct; an unidentifiable standard output counts as
    // not taken either.
    if (!standard_output || standard_output->character_device) return false;
    for (const Result_Name& name : names) {
        const std::optional<File_Identity> identity = result_identity(name.path);
        if (identity && same_file(*identity, *standard_output)) return true;
    }
    return false;
}

// Both the C++ stream and the C stdio buffer are flushed first, so text already written goes to
// the old standard output before descriptor 1 is pointed at standard error.
void move_messages_to_standard_error() {
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

bool make_results(const std::string& program, const std::vector<Result_Name>& names, std::ostream& messages,
                  Plot_Outputs& outputs) {
    for (const Result_Name& name : names) {
        // `waited` separates an interrupted wait from any other failure of create; without a wait,
        // an interrupt still gets the plain "cannot write" message.
        bool waited = false;
        Output_File::Reader_Waiting waiting;
        waiting.started = [&] {
            waited = true;
            messages << "waiting for a program to read " << name.path << std::endl;
        };
        waiting.give_up = [] { return interrupted(); };
        std::string error;
        std::unique_ptr<Output_File> file = Output_File::create(name.path, error, waiting);
        if (!file) {
            if (waited && interrupted()) {
                std::cerr << program << ": the plot was interrupted while waiting for a program to read " << name.path
                          << "\n";
            } else {
                std::cerr << program << ": cannot write " << name.path << ": " << error << "\n";
            }
            return false;
        }
        // The first file made is the output; every later one is a picture, in page order.
        if (!outputs.stream) {
            outputs.stream = std::move(file);
        } else {
            outputs.pictures.push_back(std::move(file));
        }
    }
    return true;
}

std::string old_output_kept(const Output_File& output) {
    return output.direct() ? std::string() : "; " + output.path() + " was left as it was";
}

bool put_results_in_place(const std::vector<std::optional<std::string>>& pictures, const Plot_Summary& summary,
                          Plot_Outputs& outputs, std::ostream& out) {
    // Assumes make_results succeeded, so the stream exists.
    Output_File& stream = *outputs.stream;
    // Every new file is written whole and on the disk before any of them
    // takes an old one's place (the pictures were finished with their pages).
    if (!stream.finish()) {
        out << "  cannot write " << stream.path() << ": " << stream.error() << old_output_kept(stream) << "\n";
        return false;
    }
    // Pages beyond either list are not touched; without a picture name, outputs.pictures is empty
    // and no picture is checked or committed.
    const std::size_t pages = std::min(pictures.size(), outputs.pictures.size());
    bool pictures_written = true;
    for (std::size_t page = 0; page < pages; ++page) {
        // Both "no picture" and "" pass; only a non-empty reason stops the plot's files from being
        // put in place.
        if (!pictures[page] || pictures[page]->empty()) continue;
        out << "  page " << page + 1 << " picture not written: " << *pictures[page] << "\n";
        pictures_written = false;
    }
    if (!pictures_written) {
        out << "  the plot's files were not put in place" << old_output_kept(stream) << "\n";
        return false;
    }

    // Then each takes its place, the output first. What was renamed is new;
    // once a rename fails, the rest stay as they were.
    std::vector<std::string> kept;
    // `kept` starts with every file that has an old one to replace, in commit order. Each
    // successful rename then moves its front entry to `made_new`; directly written files are in
    // neither list.
    if (!stream.direct()) kept.push_back(stream.path());
    for (std::size_t page = 0; page < pages; ++page) {
        if (pictures[page] && !outputs.pictures[page]->direct()) kept.push_back(outputs.pictures[page]->path());
    }
    std::vector<std::string> made_new;
    // On this failure `made_new` is still empty, so the message lists only what was kept.
    if (!stream.commit()) {
        out << "  cannot write " << stream.path() << ": " << stream.error() << "; " << new_and_kept(made_new, kept)
            << "\n";
        return false;
    }
    if (!stream.direct()) {
        made_new.push_back(stream.path());
        // The output is the front of `kept` because it was entered first.
        kept.erase(kept.begin());
    }
    out << "  " << summary.pages_sent << " of " << summary.pages << " page(s) sent, " << stream.bytes_written()
        << " bytes written to " << stream.path() << "\n";
    if (summary.cancel_place) out << "  the plot was cancelled at " << *summary.cancel_place << "\n";
    for (std::size_t page = 0; page < pages; ++page) {
        if (!pictures[page]) continue;
        Output_File& picture = *outputs.pictures[page];
        if (!picture.commit()) {
            out << "  page " << page + 1 << " picture not written: cannot write " << picture.path() << ": "
                << picture.error() << "\n";
            out << "  " << new_and_kept(made_new, kept) << "\n";
            return false;
        }
        out << "  page " << page + 1 << " picture written to " << picture.path() << "\n";
        if (!picture.direct()) {
            made_new.push_back(picture.path());
            // The front of `kept` is this picture: earlier entries were removed in the same order,
            // and this one was entered under the same two conditions.
            kept.erase(kept.begin());
        }
    }
    return true;
}

}  // namespace cadhost
