// Reading a user-action script: one action a line, words separated by
// blanks, texts in double quotes, '#' starting a comment. Limits (checked
// before anything is kept): 1 MiB of script, 10000 lines, 1024 bytes a line,
// 256 UTF-16 units a quoted text, control ids from -1 to 65535, list indexes
// from 0 to 65535, slider positions from -32768 to 32767, index colours from 0
// to 255, snapshot names of 1 to 64 letters, digits, '-' and '_'.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "ui_script.h"
#include "win_control.h"

namespace uiscript {
namespace {

constexpr std::size_t max_script_bytes = 1024 * 1024;
constexpr std::size_t max_lines = 10000;
constexpr std::size_t max_line_bytes = 1024;
// Texts are counted in UTF-16 units, as the edits, lists and paths that take
// them count: a character beyond U+FFFF (an emoji) takes two.
constexpr std::size_t max_text_units = 256;
// Enough for every limit (the widest is 65535) and far from overflowing.
constexpr std::size_t max_significant_digits = 12;
constexpr std::size_t max_name_length = 64;
// How long a script file that is a FIFO or pipe is waited for between two
// questions whether to give the wait up; a signal cuts the wait short.
constexpr int pipe_poll_milliseconds = 10;

struct Word {
    std::string text;
    bool quoted = false;
};

class LineError {
public:
    explicit LineError(std::string message) : m_message(std::move(message)) {}
    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

std::vector<Word> split_words(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') {
            break;
        }
        Word word;
        if (c == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char ch = line[i++];
                if (ch == '"') {
                    closed = true;
                    break;
                }
                // \" and \\ stand for a quote and a backslash; any other backslash is itself.
                if (ch == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    ch = line[i++];
                }
                word.text += ch;
            }
            if (!closed) {
                throw LineError("a text is missing its closing quote");
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    throw LineError("a quote inside a word");
                }
                word.text += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

// A decimal number with an optional sign; leading zeros do not count, so
// "0001" is 1. A number of more digits than any limit needs is outside the
// range, whatever it is.
long long number_of(const Word& word, const char* what, long long low, long long high) {
    const std::string& s = word.text;
    const std::size_t digits = s.empty() || (s[0] != '-' && s[0] != '+') ? 0 : 1;
    if (word.quoted || digits >= s.size() || s.find_first_not_of("0123456789", digits) != std::string::npos) {
        throw LineError(std::string(what) + " must be a whole number, not \"" + s + "\"");
    }
    const std::size_t significant = std::min(s.find_first_not_of('0', digits), s.size());
    const auto outside = [&] {
        return LineError(std::string(what) + " " + s + " is outside " + std::to_string(low) + " to " +
                         std::to_string(high));
    };
    if (s.size() - significant > max_significant_digits) {
        throw outside();
    }
    long long value = 0;
    for (std::size_t i = significant; i < s.size(); ++i) {
        value = value * 10 + (s[i] - '0');
    }
    if (s[0] == '-') {
        value = -value;
    }
    if (value < low || value > high) {
        throw outside();
    }
    return value;
}

std::u16string text_of(const Word& word, const char* what) {
    if (!word.quoted) {
        throw LineError(std::string(what) + " must be written in double quotes");
    }
    std::u16string text = winctl::u16(word.text);
    if (text.size() > max_text_units) {
        throw LineError(std::string(what) + " is longer than 256 UTF-16 units");
    }
    return text;
}

int control_of(const Word& word) { return static_cast<int>(number_of(word, "the control id", -1, 65535)); }

// The answer a word names: a button of a box, or OK and Cancel as ids.
std::optional<int> button_named(const std::string& name) {
    static const std::pair<const char*, int> buttons[] = {{"OK", IDOK},       {"Cancel", IDCANCEL}, {"Abort", IDABORT},
                                                          {"Retry", IDRETRY}, {"Ignore", IDIGNORE}, {"Yes", IDYES},
                                                          {"No", IDNO}};
    for (const auto& [text, id] : buttons) {
        if (name == text) {
            return id;
        }
    }
    return std::nullopt;
}

void expect_count(const std::vector<Word>& words, std::size_t count, const char* usage) {
    if (words.size() != count) {
        throw LineError(std::string("expected: ") + usage);
    }
}

Action parse_action(const std::vector<Word>& words) {
    const std::string& verb = words[0].text;
    Action action;
    if (words[0].quoted) {
        throw LineError("a line must start with an action, not a text");
    }
    if (verb == "dialog") {
        expect_count(words, 2, "dialog <template id>");
        action.kind = ActionKind::dialog;
        action.control = static_cast<int>(number_of(words[1], "the template id", 1, 65535));
    } else if (verb == "check") {
        expect_count(words, 2, "check <control id>");
        action.kind = ActionKind::check;
        action.control = control_of(words[1]);
    } else if (verb == "press") {
        expect_count(words, 2, "press <control id> | OK | Cancel");
        action.kind = ActionKind::press;
        const std::optional<int> named = button_named(words[1].text);
        action.control = named == IDOK || named == IDCANCEL ? *named : control_of(words[1]);
    } else if (verb == "select") {
        expect_count(words, 3, "select <control id> <item index> | select <control id> \"<item text>\"");
        action.kind = ActionKind::select;
        action.control = control_of(words[1]);
        action.by_text = words[2].quoted;
        if (action.by_text) {
            action.text = text_of(words[2], "the item text");
        } else {
            action.number = static_cast<int>(number_of(words[2], "the item index", 0, 65535));
        }
    } else if (verb == "closeup") {
        expect_count(words, 2, "closeup <control id>");
        action.kind = ActionKind::closeup;
        action.control = control_of(words[1]);
    } else if (verb == "type") {
        expect_count(words, 3, "type <control id> \"<text>\"");
        action.kind = ActionKind::type;
        action.control = control_of(words[1]);
        action.text = text_of(words[2], "the typed text");
    } else if (verb == "slide") {
        expect_count(words, 3, "slide <control id> <position>");
        action.kind = ActionKind::slide;
        action.control = control_of(words[1]);
        action.number = static_cast<int>(number_of(words[2], "the slider position", -32768, 32767));
    } else if (verb == "pick") {
        expect_count(words, 2, "pick <index colour 0 to 255>");
        action.kind = ActionKind::pick;
        action.number = static_cast<int>(number_of(words[1], "the index colour", 0, 255));
    } else if (verb == "answer") {
        expect_count(words, 2, "answer OK | Cancel | Yes | No | Retry | Abort | Ignore");
        action.kind = ActionKind::answer;
        const std::optional<int> button = button_named(words[1].text);
        if (!button.has_value() || words[1].quoted) {
            throw LineError("unknown button \"" + words[1].text + "\"");
        }
        action.control = *button;
    } else if (verb == "file" || verb == "folder") {
        expect_count(words, 2, verb == "file" ? "file \"<path>\" | file cancel" : "folder \"<path>\"");
        action.kind = verb == "file" ? ActionKind::file : ActionKind::folder;
        if (verb == "file" && !words[1].quoted && words[1].text == "cancel") {
            return action;
        }
        action.text = text_of(words[1], "the path");
        if (action.text.empty()) {
            throw LineError("the path is empty");
        }
    } else if (verb == "cancel" || verb == "help") {
        expect_count(words, 1, verb == "cancel" ? "cancel" : "help");
        action.kind = verb == "cancel" ? ActionKind::cancel : ActionKind::help;
    } else if (verb == "snapshot") {
        expect_count(words, 2, "snapshot <name>");
        action.kind = ActionKind::snapshot;
        const std::string& name = words[1].text;
        if (words[1].quoted || name.empty() || name.size() > max_name_length ||
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
                std::string::npos) {
            throw LineError("a snapshot name is 1 to 64 letters, digits, '-' or '_'");
        }
        action.text = winctl::u16(name);
    } else {
        throw LineError("unknown action \"" + verb + "\"");
    }
    return action;
}

}  // namespace

std::optional<Script> read_script(std::string_view text, std::string& error) {
    if (text.size() > max_script_bytes) {
        error = "the script is larger than 1 MiB";
        return std::nullopt;
    }
    Script script;
    std::size_t line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (++line_number > max_lines) {
            error = "the script has more than 10000 lines";
            return std::nullopt;
        }
        const std::string where = "line " + std::to_string(line_number) + ": ";
        if (line.size() > max_line_bytes) {
            error = where + "the line is longer than 1024 bytes";
            return std::nullopt;
        }
        try {
            const std::vector<Word> words = split_words(line);
            if (words.empty()) {
                continue;
            }
            Action action = parse_action(words);
            action.line = static_cast<int>(line_number);
            script.actions.push_back(std::move(action));
        } catch (const LineError& refusal) {
            error = where + refusal.message();
            return std::nullopt;
        }
    }
    return script;
}

Script_File read_script_file(const std::string& path, const std::function<bool()>& give_up) {
    Script_File read;
    // Opened without blocking: the open of a FIFO that has no writer yet
    // would wait for one past any wish to give up.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        read.error = "cannot be opened";
        return read;
    }
    std::string text(max_script_bytes + 1, '\0');
    std::size_t got = 0;
    bool failed = false;
    while (got < text.size()) {
        if (give_up && give_up()) {
            read.given_up = true;
            break;
        }
        // A FIFO reads as ended until its writer comes: it is read only once
        // it holds bytes or its writer has gone.
        pollfd ready{file, POLLIN, 0};
        const int polled = ::poll(&ready, 1, give_up ? pipe_poll_milliseconds : -1);
        if (polled < 0 && errno != EINTR) {
            failed = true;
            break;
        }
        if (polled <= 0) continue;
        const ssize_t count = ::read(file, text.data() + got, text.size() - got);
        if (count > 0) {
            got += static_cast<std::size_t>(count);
        } else if (count == 0) {
            break;
        } else if (errno != EINTR && errno != EAGAIN) {
            failed = true;
            break;
        }
    }
    ::close(file);
    if (read.given_up) return read;
    if (failed) {
        read.error = "cannot be read";
        return read;
    }
    text.resize(got);
    read.script = read_script(text, read.error);
    return read;
}

}  // namespace uiscript
