// The scripted user: a script of user actions (see SCRIPT.md beside this
// folder) read with its limits checked, and played by the modal loops as the
// messages a real user's actions produce; and the snapshot of a window as a
// PNG file. For tests and the host program only; the driver never includes it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win_user.h"

namespace uiscript {

enum class ActionKind {
    dialog,    // dialog <template>: the open dialog must be made from it
    check,     // check <id>
    press,     // press <id> | OK | Cancel
    select,    // select <id> <index> | select <id> "<text>"
    closeup,   // closeup <id>
    type,      // type <id> "<text>"
    slide,     // slide <id> <position>
    pick,      // pick <index colour>
    answer,    // answer <button>
    file,      // file "<path>" | file cancel
    folder,    // folder "<path>"
    cancel,    // cancel (Esc)
    help,      // help (F1)
    snapshot,  // snapshot <name>
};

struct Action {
    int line = 0;
    ActionKind kind = ActionKind::cancel;
    int control = 0;       // the control id, the template, the button's answer
    int number = 0;        // an item index, a slider position, an index colour
    bool by_text = false;  // select by the item's text
    std::u16string text;   // typed text, item text, path or snapshot name
};

struct Script {
    std::vector<Action> actions;
};

// Reads a script; nullopt with a message naming the line when it is refused.
std::optional<Script> read_script(std::string_view text, std::string& error);
// What came of reading a script file.
struct Script_File {
    std::optional<Script> script;
    bool given_up = false;  // the wait for the file's bytes was given up
    std::string error;      // why there is no script, when the wait was not given up
};

// Reads a script file (at most 1 MiB): no script, with "cannot be opened",
// "cannot be read" or the script's own refusal, when it is refused. A FIFO or
// pipe is read as its writer writes, waiting while it has no writer yet or
// nothing to read; `give_up`, asked between short waits and before each
// read, ends the wait (without it the reader waits as long as it takes).
Script_File read_script_file(const std::string& path, const std::function<bool()>& give_up = {});

// Plays a script as the user at the screen. Install it with
// winctl::set_user(&player) for the time it plays.
class Player : public winctl::User {
public:
    // With a snapshot folder, each snapshot action writes <folder>/<name>.png.
    explicit Player(Script script, std::string snapshot_folder = {});

    bool act(HWND dialog) override;
    std::optional<int> answer(const winctl::MessageBoxCall& box) override;
    std::optional<std::u16string> choose_file(const winctl::FileDialogCall& dialog) override;

    // The first action that could not be played ("line N: ..."); after it the
    // player does nothing more, so every open dialog is cancelled.
    const std::string& error() const { return m_error; }
    // What was cancelled because the script had ended ("the script ended while
    // ... was open; it was cancelled"), in order.
    const std::vector<std::string>& cancelled() const { return m_cancelled; }
    // The snapshot files written, in order.
    const std::vector<std::string>& snapshots() const { return m_snapshots; }
    bool finished() const { return m_next >= m_script.actions.size(); }
    // The line of the first action not yet played; 0 when there is none.
    int unplayed_line() const { return finished() ? 0 : m_script.actions[m_next].line; }

private:
    const Action* next_action();
    bool fail(const Action& action, const std::string& message);
    bool play(const Action& action, HWND dialog);

    Script m_script;
    std::string m_snapshot_folder;
    std::size_t m_next = 0;
    std::string m_error;
    std::vector<std::string> m_cancelled;
    std::vector<std::string> m_snapshots;
};

// Writes the window, painted as the user sees it, as an RGB PNG file; false
// with a message when it cannot.
bool write_snapshot(HWND window, const std::string& png_path, std::string& error);

}  // namespace uiscript
