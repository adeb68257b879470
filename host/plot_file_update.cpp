/*
 * Rewrites the custom values in a plot file's text without reformatting the rest, and holds the
 * lock on the file that text came from. with_custom_values uses Text_Scanner to find the byte span
 * of each item in the top-level "custom" object. It puts each new value's JSON in place of its
 * span, and keeps the result only if it parses to the original document with those items set.
 * Plot_File_Lock::take opens and locks the canonical file, retrying when the name no longer leads
 * to the locked file. holds later rereads through the same descriptor, so a replacement is put in
 * place only over unchanged bytes.
 */
#include "plot_file_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

namespace cadhost::plot {

namespace {

using Json = nlohmann::ordered_json;

// The text is not the JSON the reader took.
struct Unreadable {};

// Where the value of one member of an object lies in the text.
struct Member_Span {
    std::string key;
    std::size_t value_begin = 0;
    std::size_t value_end = 0;  // one past the value's last byte
};

// Finds the members of objects in a JSON text without building its values.
class Text_Scanner {
public:
    // Only a view is kept, so the text must outlive the scanner.
    explicit Text_Scanner(std::string_view text) : m_text(text) {}

    // The first position at or after `at` that is not a blank.
    std::size_t skip_space(std::size_t at) const {
        while (at < m_text.size() && std::string_view(" \t\r\n").find(m_text[at]) != std::string_view::npos) ++at;
        return at;
    }

    // The members of the object that begins at `at`, in text order.
    std::vector<Member_Span> members(std::size_t at) const {
        expect(at, '{');
        std::vector<Member_Span> found;
        at = skip_space(at + 1);
        // An empty object gives no members.
        if (at < m_text.size() && m_text[at] == '}') return found;
        for (;;) {
            expect(at, '"');
            const std::size_t key_end = string_end(at);
            Member_Span member;
            member.key = Json::parse(m_text.substr(at, key_end - at)).get<std::string>();
            at = skip_space(key_end);
            expect(at, ':');
            member.value_begin = skip_space(at + 1);
            member.value_end = value_end(member.value_begin);
            found.push_back(std::move(member));
            at = skip_space(found.back().value_end);
            // After a comma another member must follow; any other byte must be the closing brace.
            if (at < m_text.size() && m_text[at] == ',') {
                at = skip_space(at + 1);
                continue;
            }
            expect(at, '}');
            return found;
        }
    }

private:
    void expect(std::size_t at, char wanted) const {
        if (at >= m_text.size() || m_text[at] != wanted) throw Unreadable{};
    }

    // One past the closing quote of the string that begins at `at`.
    std::size_t string_end(std::size_t at) const {
        for (++at; at < m_text.size();) {
            if (m_text[at] == '\\') {
                // A backslash skips the character after it, so the \" in "a\"b" does not end the
                // string.
                at += 2;
            } else if (m_text[at] == '"') {
                return at + 1;
            } else {
                ++at;
            }
        }
        throw Unreadable{};
    }

    // One past the last byte of the value that begins at `at`.
    std::size_t value_end(std::size_t at) const {
        if (at >= m_text.size()) throw Unreadable{};
        const char first = m_text[at];
        if (first == '"') return string_end(at);
        if (first == '{' || first == '[') {
            // Braces and brackets are counted together, without matching their kinds; strings are
            // skipped whole so brackets inside them do not count.
            std::size_t depth = 0;
            while (at < m_text.size()) {
                const char c = m_text[at];
                if (c == '"') {
                    at = string_end(at);
                    continue;
                }
                if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    return at + 1;
                }
                ++at;
            }
            throw Unreadable{};
        }
        // A number, true, false or null runs until a blank, a comma or a closing bracket.
        std::size_t end = at;
        while (end < m_text.size() && std::string_view(" \t\r\n,]}").find(m_text[end]) == std::string_view::npos) ++end;
        if (end == at) throw Unreadable{};
        return end;
    }

    std::string_view m_text;
};

Json json_value(const Custom_Item& item) {
    // The value is whichever of bool, int32 or string the item holds, in that order.
    if (const bool* value = std::get_if<bool>(&item.value)) return *value;
    if (const std::int32_t* value = std::get_if<std::int32_t>(&item.value)) return *value;
    return std::get<std::string>(item.value);
}

// The position after a UTF-8 byte order mark, which the reader accepts.
std::size_t document_start(std::string_view text) { return text.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

struct Replacement {
    std::size_t begin;
    std::size_t end;
    std::string text;
};

std::string system_reason() { return std::strerror(errno); }

// Two stats are the same file when the device and inode numbers agree.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::optional<std::string> with_custom_values(std::string_view text, const std::vector<Custom_Item>& values,
                                              std::string& error) {
    try {
        const Text_Scanner scanner(text);
        // Only top-level members are listed, because nested values are skipped as spans, so a
        // "custom" key deeper in the document is not matched.
        const std::vector<Member_Span> top = scanner.members(scanner.skip_space(document_start(text)));
        const auto custom =
            std::find_if(top.begin(), top.end(), [](const Member_Span& m) { return m.key == "custom"; });
        if (custom == top.end()) {
            error = "the plot file has no \"custom\" object";
            return std::nullopt;
        }
        const std::vector<Member_Span> items = scanner.members(custom->value_begin);

        Json expected = Json::parse(text);
        std::vector<Replacement> replacements;
        for (const Custom_Item& value : values) {
            const auto item =
                std::find_if(items.begin(), items.end(), [&](const Member_Span& m) { return m.key == value.key; });
            if (item == items.end()) {
                error = "custom." + value.key + " is not an item of the plot file";
                return std::nullopt;
            }
            // Two values with the same key find the same span, so a repeated key is caught by its
            // begin offset.
            if (std::any_of(replacements.begin(), replacements.end(),
                            [&](const Replacement& r) { return r.begin == item->value_begin; })) {
                error = "custom." + value.key + " is given twice";
                return std::nullopt;
            }
            const Json json = json_value(value);
            // expected is the original document with these items set through the JSON library, and
            // serves as the check for the spliced text.
            expected["custom"][value.key] = json;
            replacements.push_back({item->value_begin, item->value_end, json.dump(-1, ' ', false)});
        }

        // Splicing from the last span to the first keeps the offsets of earlier spans valid. For
        // example, replacing 3 bytes at 50 with 5 bytes would shift a span at 80, but not one at
        // 20.
        std::sort(replacements.begin(), replacements.end(),
                  [](const Replacement& a, const Replacement& b) { return a.begin > b.begin; });
        std::string updated(text);
        for (const Replacement& replacement : replacements) {
            updated.replace(replacement.begin, replacement.end - replacement.begin, replacement.text);
        }
        // Any text whose spans the scanner judged differently from the parser gives a different
        // document, and the rewrite is refused.
        if (Json::parse(updated) != expected) {
            error = "the new values cannot be put into the plot file's text";
            return std::nullopt;
        }
        return updated;
    } catch (const Unreadable&) {
        error = "the plot file's text cannot be followed";
    } catch (const Json::exception& failure) {
        error = std::string("the plot file cannot be rewritten: ") + failure.what();
    }
    return std::nullopt;
}

Plot_File_Lock::Attempt Plot_File_Lock::take(const std::string& path, const Waiting& waiting) {
    Attempt attempt;
    std::error_code code;
    // The path is made canonical, which resolves links, so the lock and the later stat calls all
    // use the real file's path.
    const std::string file = std::filesystem::canonical(path, code).string();
    if (code) {
        attempt.error = "cannot be found: " + code.message();
        return attempt;
    }
    Lock_Waiter waiter(waiting);
    for (;;) {
        // Without blocking: a FIFO or a device in the plot file's place is
        // refused below, not waited for.
        const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The open stat is kept so that the file can be compared with what the path names after
        // the wait.
        struct stat opened {};
        if (descriptor < 0 || ::fstat(descriptor, &opened) != 0) {
            attempt.error = "cannot be opened: " + system_reason();
            if (descriptor >= 0) ::close(descriptor);
            return attempt;
        }
        // Anything other than a regular file is refused before any lock is waited for.
        if (!S_ISREG(opened.st_mode)) {
            ::close(descriptor);
            attempt.error = "is not a regular file";
            return attempt;
        }
        const Lock_Wait_Result locked = waiter.lock(descriptor);
        if (locked == Lock_Wait_Result::failed) {
            attempt.error = "cannot be locked: " + system_reason();
            ::close(descriptor);
            return attempt;
        }
        if (locked == Lock_Wait_Result::given_up) {
            ::close(descriptor);
            attempt.given_up = true;
            return attempt;
        }
        // The name is checked again after the lock is taken, since a holder may have put another
        // file at the path during the wait.
        struct stat named {};
        if (::stat(file.c_str(), &named) != 0) {
            attempt.error = "cannot be found: " + system_reason();
            ::close(descriptor);
            return attempt;
        }
        // On success the descriptor is owned by the lock, and the lock lasts until that object is
        // destroyed.
        if (same_file(opened, named)) {
            attempt.lock.emplace(Plot_File_Lock(descriptor, file));
            return attempt;
        }
        // The holder replaced the file while this one waited: lock the new one.
        ::close(descriptor);
    }
}

// The moved-from lock is left with -1, so its destructor closes nothing.
Plot_File_Lock::Plot_File_Lock(Plot_File_Lock&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_file(std::move(other.m_file)) {}

Plot_File_Lock::~Plot_File_Lock() {
    if (m_descriptor >= 0) ::close(m_descriptor);  // releases the lock
}

bool Plot_File_Lock::holds(std::string_view bytes, std::string& error) const {
    struct stat locked {};
    struct stat named {};
    // fstat of the held descriptor is compared with stat of the name, to see whether the path
    // still leads to the locked file.
    if (::fstat(m_descriptor, &locked) != 0 || ::stat(m_file.c_str(), &named) != 0 || !same_file(locked, named)) {
        error = "the file was replaced while the dialog was open";
        return false;
    }
    // The buffer is one byte longer than the expected text, so a file that has grown shows as a
    // difference: expecting 10 bytes but reading 11 fails the comparison.
    std::string now(bytes.size() + 1, '\0');
    std::size_t got = 0;
    while (got < now.size()) {
        // pread reads at an explicit offset and does not move the descriptor's file position.
        const ssize_t read = ::pread(m_descriptor, now.data() + got, now.size() - got, static_cast<off_t>(got));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            error = "the file cannot be read again: " + system_reason();
            return false;
        }
        // End of file: a shorter file leaves got below the expected size and fails the comparison.
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    if (std::string_view(now.data(), got) != bytes) {
        error = "the file changed while the dialog was open";
        return false;
    }
    return true;
}

}  // namespace cadhost::plot
