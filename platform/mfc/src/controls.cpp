// The control classes: buttons, edits, combo boxes and sliders.
#include <afxcmn.h>
#include <afxwin.h>

// BM_GETCHECK gives 0 for unchecked, 1 for checked and 2 for an indeterminate three-state box.
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }

void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }

// Start 0 and end -1 select all the text. The caret is then scrolled into view unless no_scroll is
// set.
void CEdit::SetSel(int start, int end, BOOL no_scroll) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!no_scroll) {
        SendMessage(EM_SCROLLCARET);
    }
}

// EM_GETSEL writes both character positions through the pointers it is given, so these go in as
// addresses and are narrowed to int afterwards.
void CEdit::GetSel(int& start, int& end) const {
    DWORD first = 0;
    DWORD last = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

// A count of 0 sets the control's largest allowed limit instead of blocking all typing.
void CEdit::LimitText(int count) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(count)); }

void CEdit::SetLimitText(UINT count) { SendMessage(EM_LIMITTEXT, count); }

int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }

int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }

int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }

int CComboBox::AddString(LPCTSTR text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int CComboBox::InsertString(int index, LPCTSTR text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CComboBox::GetLBText(int index, LPTSTR text) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

// An unknown index gives CB_ERR (-1), which leaves the text empty. The buffer has one extra
// character for the terminating zero, and ReleaseBuffer then trims to the exact length. For
// example, the item "Red" gets a buffer of 4 and a final length of 3.
void CComboBox::GetLBText(int index, CString& text) const {
    const int length = GetLBTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    GetLBText(index, text.GetBuffer(length + 1));
    text.ReleaseBuffer(length);
}

int CComboBox::GetLBTextLen(int index) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}

int CComboBox::SelectString(int start_after, LPCTSTR prefix) {
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(prefix)));
}

// Owner-drawn combo boxes override this to paint each item.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}

// Only WM_DRAWITEM is taken, and its lparam carries the DRAWITEMSTRUCT. Every other message
// returns FALSE so the parent goes on to handle it.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
    if (message != WM_DRAWITEM) {
        return FALSE;
    }
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lparam));
    if (result != nullptr) {
        *result = TRUE;
    }
    return TRUE;
}

// The minimum is set without redrawing. Only the second message passes redraw, so the slider
// repaints at most once.
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
    SendMessage(TBM_SETRANGEMAX, redraw, maximum);
}

int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }

int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }

// Passing TRUE as wparam makes every position change repaint the slider.
void CSliderCtrl::SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }

int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }

void CSliderCtrl::SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }

// TBM_SETPAGESIZE returns the previous page size, which is passed back to the caller.
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }

int CSliderCtrl::GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
