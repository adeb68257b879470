// Message boxes: every box is recorded, and answered from the queue a test
// filled, else by the user at the screen, else by its first button.
#include <deque>
#include <mutex>
#include <vector>

#include "service_reset.h"
#include "win_control.h"
#include "win_user.h"

namespace {

struct MessageBoxState {
    std::mutex mutex;
    std::vector<winctl::MessageBoxCall> shown;
    std::deque<int> answers;
    HWND active_window = nullptr;
};

MessageBoxState& state() {
    static MessageBoxState* s = new MessageBoxState;  // outlives every module's static destruction
    return *s;
}

int first_button(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}

// The button Esc presses: Cancel where the box has one, else its only or
// negative answer.
int escape_button(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

}  // namespace

namespace winsvc {

void reset_message_boxes() {
    MessageBoxState& s = state();
    std::lock_guard lock(s.mutex);
    s.shown.clear();
    s.answers.clear();
    s.active_window = nullptr;
}

}  // namespace winsvc

namespace winctl {

std::vector<MessageBoxCall> message_boxes() {
    MessageBoxState& s = state();
    std::lock_guard lock(s.mutex);
    return s.shown;
}

void queue_message_box_answer(int answer) {
    MessageBoxState& s = state();
    std::lock_guard lock(s.mutex);
    s.answers.push_back(answer);
}

void set_active_window(HWND window) {
    MessageBoxState& s = state();
    std::lock_guard lock(s.mutex);
    s.active_window = window;
}

}  // namespace winctl

extern "C" {

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    MessageBoxState& s = state();
    // A box without a caption is captioned "Error".
    winctl::MessageBoxCall box{owner, text != nullptr ? text : u"", caption != nullptr ? caption : u"Error", type, 0};
    std::optional<int> queued;
    {
        std::lock_guard lock(s.mutex);
        if (!s.answers.empty()) {
            queued = s.answers.front();
            s.answers.pop_front();
        }
    }
    if (queued.has_value()) {
        box.answer = *queued;
    } else if (winctl::User* user = winctl::user()) {
        box.answer = user->answer(box).value_or(escape_button(type));
    } else {
        box.answer = first_button(type);
    }
    std::lock_guard lock(s.mutex);
    s.shown.push_back(box);
    return box.answer;
}

HWND WINAPI GetActiveWindow() {
    MessageBoxState& s = state();
    std::lock_guard lock(s.mutex);
    return s.active_window;
}
}
