/*
 * These are the test dialogs and fixture declared in the kit header. Handlers append what they see
 * to one process-wide journal, which tests compare entry by entry. SettingsDialog opens
 * DensityDialog modally from its 1032 button, and DensityDialog keeps its slider 1034 and edit
 * 1036 in step through handlers that call each other. The fixture resets winctl's state and clears
 * the journal before each test. Afterwards it detaches the scripted user and fails the test if
 * windows, device contexts, brushes or bitmaps remain.
 */
#include "dialog_test_kit.h"

#include <cstdio>
#include <cstdlib>

namespace dialogtest {

// A function-local static is shared across all tests in the process, so SetUp must clear it.
std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

void SwatchComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
    // An itemID of -1 marks a draw with no item, so there is no text or colour to paint.
    if (static_cast<int>(item->itemID) == -1) {
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr) {
        return;
    }
    const CRect rect(item->rcItem);
    // Disabled items draw gray text on the button face colour; enabled ones draw window text on
    // the window colour.
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    dc->SetBkColor(GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    dc->SetTextColor(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    CString text;
    GetLBText(static_cast<int>(item->itemID), text);
    const int h = rect.Height();
    // The text starts past the swatch. For a 20-pixel-high item the swatch spans left+2 to left+18
    // and the text starts at left+21. ETO_OPAQUE fills the whole rect first, so the swatch is
    // drawn afterwards.
    dc->ExtTextOut(rect.left + 5 + (h - 4), rect.top, ETO_OPAQUE | ETO_CLIPPED, rect, text, nullptr);
    // The item data holds the COLORREF stored in OnInitDialog, split into its parts to build the
    // brush.
    CBrush swatch(PALETTERGB(GetRValue(item->itemData), GetGValue(item->itemData), GetBValue(item->itemData)));
    // The swatch is a square of side h-4 inset 2 pixels from the item's top-left.
    const CRect box(rect.left + 2, rect.top + 2, rect.left + 2 + (h - 4), rect.bottom - 2);
    dc->FillRect(box, &swatch);
    // The stock black brush is not deleted; the swatch CBrush is deleted at scope end, so
    // TearDown's brush count stays at zero.
    dc->FrameRect(box, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    journal().push_back("draw " + std::to_string(item->itemID));
}

BEGIN_MESSAGE_MAP(DensityDialog, CDialog)
ON_NOTIFY(NM_RELEASEDCAPTURE, 1034, &DensityDialog::OnReleased)
ON_NOTIFY(NM_CUSTOMDRAW, 1034, &DensityDialog::OnCustomDraw)
ON_EN_UPDATE(1036, &DensityDialog::OnUpdateText)
END_MESSAGE_MAP()

void DensityDialog::DoDataExchange(CDataExchange* dx) {
    // DDX_Control subclasses the slider on the first exchange. DDV_MaxChars runs only when saving
    // and fails the exchange for more than 3 characters.
    DDX_Control(dx, 1034, m_slider);
    DDX_Text(dx, 1036, m_text);
    DDX_Text(dx, 1047, m_label);
    DDV_MaxChars(dx, m_text, 3);
}

BOOL DensityDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The range -50..50 matches the clamp in OnUpdateText.
    m_slider.SetRange(-50, 50, TRUE);
    m_slider.SetTicFreq(50);
    m_slider.SetPageSize(1);
    m_slider.SetPos(m_density);
    m_text.Format(u"%d", m_density);
    // Setting the edit's text raises its update notification, which runs OnUpdateText during
    // initialisation.
    SetDlgItemText(1036, m_text);
    SetDlgItemText(1047, u"Black");
    return TRUE;
}

void DensityDialog::OnReleased(NMHDR*, LRESULT* result) {
    // The position is read once on release, which gives the journal's "released 20".
    m_density = m_slider.GetPos();
    journal().push_back("released " + std::to_string(m_density));
    *result = 0;
}

void DensityDialog::OnCustomDraw(NMHDR*, LRESULT* result) {
    m_density = m_slider.GetPos();
    m_text.Format(u"%d", m_density);
    // SetDlgItemText re-enters OnUpdateText before the journal line below, which is why each
    // "customdraw" entry follows its "update".
    SetDlgItemText(1036, m_text);
    journal().push_back("customdraw " + std::to_string(m_density));
    *result = 0;
}

// Typing: the text is kept when it is a number, clamped to -50..50.
void DensityDialog::OnUpdateText() {
    // This reads all the controls, including the edit's current text, into the members before
    // checking.
    UpdateData(TRUE);
    journal().push_back("update \"" + winctl::u8(std::u16string(m_text.GetString())) + "\"");
    // An empty text or a lone sign is left alone so typing can go on.
    if (m_text.IsEmpty() || (m_text.GetLength() == 1 && (m_text[0] == u'-' || m_text[0] == u'+'))) {
        return;
    }
    for (int i = m_text[0] == u'-' || m_text[0] == u'+' ? 1 : 0; i < m_text.GetLength(); ++i) {
        if (m_text[i] < u'0' || m_text[i] > u'9') {
            // For example, "9x" is cut to "9". That re-enters this handler with "9", which moves
            // the slider, and the return here skips the rest.
            SetDlgItemText(1036, m_text.Left(i));
            return;
        }
    }
    int value = std::atoi(winctl::u8(std::u16string(m_text.GetString())).c_str());
    // For example, "99" becomes 50. Rewriting the edit re-enters the handler with "50".
    if (value > 50) {
        value = 50;
        SetDlgItemText(1036, u"50");
    }
    m_density = value;
    // Moving the slider repaints it, and OnCustomDraw rewrites the edit from the new position.
    m_slider.SetPos(value);
}

void DensityDialog::OnOK() {
    // If the exchange fails the dialog stays open and logs "ok refused".
    if (!UpdateData(TRUE)) {
        journal().push_back("ok refused");
        return;
    }
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(SettingsDialog, CDialog)
ON_BN_CLICKED(1001, &SettingsDialog::OnApply)
ON_CBN_CLOSEUP(1004, &SettingsDialog::OnColorsCloseup)
ON_CBN_SELCHANGE(1004, &SettingsDialog::OnColorsSelchange)
ON_CBN_SELCHANGE(1002, &SettingsDialog::OnPaperSelchange)
ON_CBN_CLOSEUP(1002, &SettingsDialog::OnPaperCloseup)
ON_BN_CLICKED(1032, &SettingsDialog::OnDetails)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

void SettingsDialog::DoDataExchange(CDataExchange* dx) {
    // DDX_Control subclasses list 1004 so SwatchComboBox::DrawItem paints its items; DDX_CBString
    // exchanges the list's text.
    DDX_Check(dx, 1001, m_apply);
    DDX_Control(dx, 1004, m_colors);
    DDX_CBString(dx, 1004, m_color_text);
}

BOOL SettingsDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // A COLORREF holds blue, green, red from high to low byte, so 0x0000FF is red and 0xFF0000 is
    // blue.
    const std::pair<const char16_t*, COLORREF> colors[] = {
        {u"White", 0xFFFFFF}, {u"Red", 0x0000FF}, {u"Blue", 0xFF0000}};
    for (const auto& [name, color] : colors) {
        // The index AddString returns is the one given the colour, rather than the loop position.
        const int index = m_colors.AddString(name);
        m_colors.SetItemData(index, color);
    }
    CWnd* paper = GetDlgItem(1002);
    // The paper list 1002 is not a member control. Its two items are inserted by message, which is
    // why a script's "item 5" error says it has 2.
    paper->SendMessage(CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Plain"));
    paper->SendMessage(CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"Film"));
    // This writes m_apply and m_color_text into the controls after the lists are filled.
    UpdateData(FALSE);
    journal().push_back("init");
    return TRUE;
}

void SettingsDialog::OnApply() {
    journal().push_back("clicked 1001 check " + std::to_string(IsDlgButtonChecked(1001)));
}

void SettingsDialog::OnColorsCloseup() {
    journal().push_back("closeup 1004 sel " + std::to_string(m_colors.GetCurSel()));
}

void SettingsDialog::OnColorsSelchange() { journal().push_back("selchange 1004"); }

void SettingsDialog::OnPaperSelchange() { journal().push_back("selchange 1002"); }

void SettingsDialog::OnPaperCloseup() { journal().push_back("closeup 1002"); }

void SettingsDialog::OnDetails() {
    DensityDialog details;
    m_details_result = details.DoModal();
    // DoModal blocks until the nested dialog ends, so its result and final density are logged
    // together.
    journal().push_back("details " + std::to_string(m_details_result) + " " + std::to_string(details.m_density));
}

BOOL SettingsDialog::OnHelpInfo(HELPINFO*) {
    ++m_help_requests;
    // Returning TRUE marks the help request as handled.
    return TRUE;
}

void SettingsDialog::OnCancel() {
    // This logs the cancel before the base class ends the dialog with IDCANCEL.
    journal().push_back("cancel");
    CDialog::OnCancel();
}

void Dialog_Test::SetUp() {
    winctl::reset();
    journal().clear();
    // Dialog templates 201 and 233 are loaded from the program's own module.
    AfxSetResourceHandle(GetModuleHandleW(nullptr));
}

void Dialog_Test::TearDown() {
    // The scripted user is detached before the leak checks, so a failed test does not leave it
    // attached for the next one.
    winctl::set_user(nullptr);
    EXPECT_EQ(winctl::live_window_count(), 0u) << "windows left open";
    const winctl::GdiCounts counts = winctl::gdi_counts();
    EXPECT_EQ(counts.device_contexts, 0u) << "device contexts left";
    EXPECT_EQ(counts.brushes, 0u) << "brushes left";
    EXPECT_EQ(counts.bitmaps, 0u) << "bitmaps left";
}

}  // namespace dialogtest
