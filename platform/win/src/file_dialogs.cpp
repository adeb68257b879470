// The common open and save dialogs: each is recorded and answered by the user
// with a full path, or cancelled.
#include <mutex>
#include <vector>

#include "service_reset.h"
#include "win_user.h"

namespace winsvc {
namespace {

// Records every open or save dialog request, asks the winctl::User from winctl::user() for a path,
// and writes the answer back into the caller's OPENFILENAMEW. Every recorded call, carrying the
// chosen path on success, goes into one shared list under one mutex, together with the extended
// error that CommDlgExtendedError reports. file_dialogs returns a copy of the list and
// reset_file_dialogs empties it. With no user object set, every dialog counts as cancelled.
struct FileDialogState {
    std::mutex mutex;
    std::vector<winctl::FileDialogCall> shown;
    DWORD last_error = 0;
};

FileDialogState& dialogs() {
    static FileDialogState* s = new FileDialogState;  // outlives every module's static destruction
    return *s;
}

std::u16string text_of(LPCWSTR text) { return text != nullptr ? text : u""; }

// The filter's texts: zero-terminated texts one after the other, ended by an
// empty one; at most 64 of them are read.
std::vector<std::u16string> filter_texts(LPCWSTR filter) {
    std::vector<std::u16string> texts;
    // Each step moves past the text just added and its zero; the loop stops at a null filter, at
    // the empty text, or after 64 texts.
    for (const char16_t* p = filter; p != nullptr && *p != 0 && texts.size() < 64; p += texts.back().size() + 1) {
        texts.emplace_back(p);
    }
    return texts;
}

BOOL run_file_dialog(LPOPENFILENAMEW ofn, bool open) {
    FileDialogState& s = dialogs();
    // A null structure is neither recorded nor allowed to change the extended error.
    if (ofn == nullptr) {
        return FALSE;
    }
    winctl::FileDialogCall call;
    call.open = open;
    call.owner = ofn->hwndOwner;
    call.title = text_of(ofn->lpstrTitle);
    call.initial_folder = text_of(ofn->lpstrInitialDir);
    if (ofn->lpstrFile != nullptr && ofn->nMaxFile > 0) {
        // wcsnlen bounds the initial name by nMaxFile, so an unterminated buffer is not read past
        // its end.
        call.initial_file.assign(ofn->lpstrFile, wcsnlen(ofn->lpstrFile, ofn->nMaxFile));
    }
    call.default_extension = text_of(ofn->lpstrDefExt);
    call.filter = filter_texts(ofn->lpstrFilter);
    call.flags = ofn->Flags;
    std::optional<std::u16string> chosen;
    // The user is asked before the lock is taken, so its code can call file_dialogs without
    // waiting on this mutex.
    if (winctl::User* user = winctl::user()) {
        chosen = user->choose_file(call);
    }
    std::lock_guard lock(s.mutex);
    s.last_error = 0;
    // A cancelled or empty answer leaves the extended error at 0, which is how a cancel is told
    // apart from a failure.
    if (!chosen.has_value() || chosen->empty()) {
        s.shown.push_back(call);
        return FALSE;
    }
    // The path plus its terminator must fit: with nMaxFile 10, a 10-character path is refused.
    if (ofn->lpstrFile == nullptr || chosen->size() >= ofn->nMaxFile) {
        s.last_error = FNERR_BUFFERTOOSMALL;
        s.shown.push_back(call);
        return FALSE;
    }
    call.chosen = *chosen;
    s.shown.push_back(call);
    chosen->copy(ofn->lpstrFile, chosen->size());
    ofn->lpstrFile[chosen->size()] = 0;
    const std::size_t slash = chosen->find_last_of(u"\\/");
    const std::size_t name = slash == std::u16string::npos ? 0 : slash + 1;
    const std::size_t dot = chosen->rfind(u'.');
    ofn->nFileOffset = static_cast<WORD>(name);
    // For C:\dir\a.txt the name starts at 7 and the dot is at 8, so the extension offset is 9;
    // when there is no dot, or the dot is only in a folder name, the offset points at the
    // terminator.
    ofn->nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= name ? dot + 1 : chosen->size());
    return TRUE;
}

}  // namespace

void reset_file_dialogs() {
    std::lock_guard lock(dialogs().mutex);
    dialogs().shown.clear();
    dialogs().last_error = 0;
}

}  // namespace winsvc

namespace winctl {

std::vector<FileDialogCall> file_dialogs() {
    std::lock_guard lock(winsvc::dialogs().mutex);
    return winsvc::dialogs().shown;
}

}  // namespace winctl

extern "C" {

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return winsvc::run_file_dialog(ofn, true); }

BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return winsvc::run_file_dialog(ofn, false); }

DWORD WINAPI CommDlgExtendedError() {
    std::lock_guard lock(winsvc::dialogs().mutex);
    return winsvc::dialogs().last_error;
}
}
