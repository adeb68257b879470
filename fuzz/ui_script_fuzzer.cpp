// A user-action script, through the scripted user's script reader: the input
// is the script. A script read keeps every limit (a text of at most 256 UTF-16
// units) and reads again, written out action by action on the lines it came
// from, as the same actions, also with every number written with leading
// zeros; a script refused at a line reads up to that line, and a text refused
// as too long is longer than 256 UTF-16 units.
#include <ui_script.h>
#include <win_control.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool same_actions(const uiscript::Script& a, const uiscript::Script& b) {
    if (a.actions.size() != b.actions.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.actions.size(); ++i) {
        const uiscript::Action& x = a.actions[i];
        const uiscript::Action& y = b.actions[i];
        if (x.line != y.line || x.kind != y.kind || x.control != y.control || x.number != y.number ||
            x.by_text != y.by_text || x.text != y.text) {
            return false;
        }
    }
    return true;
}

bool in(int value, int low, int high) { return value >= low && value <= high; }

// Each action's values lie inside the script's limits.
void check_limits(const uiscript::Action& action) {
    using uiscript::ActionKind;
    require(action.text.size() <= 256);
    switch (action.kind) {
    case ActionKind::dialog:
        require(in(action.control, 1, 65535));
        break;
    case ActionKind::check:
    case ActionKind::press:
    case ActionKind::closeup:
    case ActionKind::type:
        require(in(action.control, -1, 65535));
        break;
    case ActionKind::select:
        require(in(action.control, -1, 65535) && (action.by_text || in(action.number, 0, 65535)));
        break;
    case ActionKind::slide:
        require(in(action.control, -1, 65535) && in(action.number, -32768, 32767));
        break;
    case ActionKind::pick:
        require(in(action.number, 0, 255));
        break;
    case ActionKind::answer:
        require(in(action.control, 1, 7));
        break;
    case ActionKind::file:
    case ActionKind::folder:
    case ActionKind::cancel:
    case ActionKind::help:
        break;
    case ActionKind::snapshot:
        require(!action.text.empty() && action.text.size() <= 64);
        for (const char16_t c : action.text) {
            require((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                    c == u'_');
        }
        break;
    }
}

// A text in double quotes, its quotes and backslashes escaped.
std::string quoted(const std::u16string& text) {
    std::string out = "\"";
    for (const char c : winctl::u8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// A number as written: plainly, or with leading zeros after its sign, which
// read as the same value.
std::string number(int value, bool padded) {
    if (!padded) {
        return std::to_string(value);
    }
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    return (value < 0 ? "-000000000000" : "000000000000") + digits;
}

// The action as a script line.
std::string written(const uiscript::Action& action, bool padded) {
    const auto number = [padded](int value) { return ::number(value, padded); };
    using uiscript::ActionKind;
    static const char* const buttons[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    switch (action.kind) {
    case ActionKind::dialog:
        return "dialog " + number(action.control);
    case ActionKind::check:
        return "check " + number(action.control);
    case ActionKind::press:
        return "press " + number(action.control);
    case ActionKind::select:
        return "select " + number(action.control) + " " +
               (action.by_text ? quoted(action.text) : number(action.number));
    case ActionKind::closeup:
        return "closeup " + number(action.control);
    case ActionKind::type:
        return "type " + number(action.control) + " " + quoted(action.text);
    case ActionKind::slide:
        return "slide " + number(action.control) + " " + number(action.number);
    case ActionKind::pick:
        return "pick " + number(action.number);
    case ActionKind::answer:
        return std::string("answer ") + buttons[action.control];
    case ActionKind::file:
        return action.text.empty() ? "file cancel" : "file " + quoted(action.text);
    case ActionKind::folder:
        return "folder " + quoted(action.text);
    case ActionKind::cancel:
        return "cancel";
    case ActionKind::help:
        return "help";
    case ActionKind::snapshot:
        return "snapshot " + winctl::u8(action.text);
    }
    return {};
}

// The number N of an error "line N: ...", or 0 for an error of the whole script.
std::size_t refused_line(const std::string& error) {
    constexpr std::string_view prefix = "line ";
    if (error.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    const std::size_t colon = error.find(": ", prefix.size());
    require(colon != std::string::npos && colon > prefix.size() && colon - prefix.size() <= 5);
    std::size_t line = 0;
    for (std::size_t i = prefix.size(); i < colon; ++i) {
        require(error[i] >= '0' && error[i] <= '9');
        line = line * 10 + static_cast<std::size_t>(error[i] - '0');
    }
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<uiscript::Script> script = uiscript::read_script(text, error);
    std::string again_error;
    const std::optional<uiscript::Script> again = uiscript::read_script(text, again_error);
    require(script.has_value() == again.has_value() && (!script || same_actions(*script, *again)));

    if (!script) {
        require(!error.empty() && error == again_error);
        const std::size_t line = refused_line(error);
        if (line == 0) {
            require(error == "the script is larger than 1 MiB" || error == "the script has more than 10000 lines");
            return 0;
        }
        // The lines before the one refused read.
        std::size_t end = 0;
        for (std::size_t n = 1; n < line; ++n) {
            end = text.find('\n', end);
            require(end != std::string_view::npos);
            ++end;
        }
        std::string before_error;
        require(uiscript::read_script(text.substr(0, end), before_error).has_value());
        // A text refused as too long has more than 256 UTF-16 units, counted
        // from the refused line's longest quoted stretch.
        if (error.ends_with(" is longer than 256 UTF-16 units")) {
            const std::string_view refused = text.substr(end, text.find('\n', end) - end);
            require(winctl::u16(refused).size() > 256);
        }
        return 0;
    }

    // The actions written out, each on its own line, read as the same actions.
    for (const bool padded : {false, true}) {
        std::string rewritten;
        int line = 0;
        for (const uiscript::Action& action : script->actions) {
            require(action.line > line);
            check_limits(action);
            rewritten.append(static_cast<std::size_t>(action.line - line - 1), '\n');
            rewritten += written(action, padded) + "\n";
            line = action.line;
        }
        std::string rewritten_error;
        const std::optional<uiscript::Script> reread = uiscript::read_script(rewritten, rewritten_error);
        require(reread.has_value() && same_actions(*script, *reread));
    }
    return 0;
}
