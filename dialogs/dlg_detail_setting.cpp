// The Paper Config dialog over the current values of the advanced definitions.
#include "dlg_detail_setting.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "advanced_definitions.h"
#include "paper_config_ids.h"

namespace {

constexpr std::int32_t lowest_density = -50;
constexpr std::int32_t highest_density = 50;
constexpr int density_tick_frequency = 50;
constexpr int density_page_size = 1;
// Characters an edit takes: a sign and two digits.
constexpr int density_text_limit = 3;

// The controls of the colour row, in the order they are shown or hidden.
constexpr int color_row_controls[] = {IDC_COLOR_LABEL,        IDC_COLOR_SLIDER,       IDC_COLOR_DENSITY,
                                      IDC_COLOR_MINIMUM_TEXT, IDC_COLOR_MAXIMUM_TEXT, IDC_COLOR_PERCENT_TEXT};

bool is_digit(TCHAR ch) { return ch >= u'0' && ch <= u'9'; }

bool is_sign(TCHAR ch) { return ch == u'+' || ch == u'-'; }

// The value of a text of an optional sign and digits; a value beyond the
// density range stops growing, so no text overflows.
std::int32_t signed_decimal(std::u16string_view text) {
    const bool negative = !text.empty() && text.front() == u'-';
    if (!text.empty() && is_sign(text.front())) {
        text.remove_prefix(1);
    }
    std::int32_t magnitude = 0;
    for (const TCHAR ch : text) {
        magnitude = std::min<std::int32_t>(magnitude * 10 + (ch - u'0'), 10 * highest_density);
    }
    return negative ? -magnitude : magnitude;
}

void show_control(CWnd& dialog, int id, int command) {
    if (CWnd* control = dialog.GetDlgItem(id)) {
        control->ShowWindow(command);
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgDetailSetting, CDialog)
ON_BN_CLICKED(IDC_RESET_TO_DEFAULTS, &CDlgDetailSetting::OnBnClickedResetToDefaults)
ON_NOTIFY(NM_OUTOFMEMORY, IDC_BLACK_SLIDER, &CDlgDetailSetting::OnNMOutofmemoryBlackSlider)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_BLACK_SLIDER, &CDlgDetailSetting::OnNMReleasedcaptureBlackSlider)
ON_EN_UPDATE(IDC_BLACK_DENSITY, &CDlgDetailSetting::OnEnUpdateBlackDensity)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_BLACK_SLIDER, &CDlgDetailSetting::OnNMCustomdrawBlackSlider)
ON_NOTIFY(NM_OUTOFMEMORY, IDC_COLOR_SLIDER, &CDlgDetailSetting::OnNMOutofmemoryColorSlider)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_COLOR_SLIDER, &CDlgDetailSetting::OnNMReleasedcaptureColorSlider)
ON_EN_UPDATE(IDC_COLOR_DENSITY, &CDlgDetailSetting::OnEnUpdateColorDensity)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_COLOR_SLIDER, &CDlgDetailSetting::OnNMCustomdrawColorSlider)
END_MESSAGE_MAP()

CDlgDetailSetting::CDlgDetailSetting(CWnd* parent) : CDialog(IDD_PAPER_CONFIG, parent) {}

CDlgDetailSetting::~CDlgDetailSetting() = default;

INT_PTR CDlgDetailSetting::DoModal() { return CDialog::DoModal(); }

void CDlgDetailSetting::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BLACK_SLIDER, m_black_slider);
    DDX_Text(dx, IDC_BLACK_DENSITY, m_black_text);
    DDX_Text(dx, IDC_BLACK_LABEL, m_black_label);
    DDV_MaxChars(dx, m_black_text, density_text_limit);
    DDX_Control(dx, IDC_COLOR_SLIDER, m_color_slider);
    DDX_Text(dx, IDC_COLOR_DENSITY, m_color_text);
    DDX_Text(dx, IDC_COLOR_LABEL, m_color_label);
    DDV_MaxChars(dx, m_color_text, density_text_limit);
}

CDlgDetailSetting::Density_Row CDlgDetailSetting::black_row() {
    return {m_black_slider, m_black_text, IDC_BLACK_DENSITY, m_black_density};
}

CDlgDetailSetting::Density_Row CDlgDetailSetting::color_row() {
    return {m_color_slider, m_color_text, IDC_COLOR_DENSITY, m_color_density};
}

// A density from the file may lie outside what the slider and the edit can
// show; it is shown as the nearest end of the range. A shown row keeps that
// end, which the user sees; a hidden row keeps the density as it was loaded,
// so that OK gives it back unchanged.
void CDlgDetailSetting::show_density(const Density_Row& row, std::int32_t density, Row_Shown shown) {
    const std::int32_t in_range = std::clamp(density, lowest_density, highest_density);
    row.slider.SetRange(lowest_density, highest_density, TRUE);
    row.slider.SetTicFreq(density_tick_frequency);
    row.slider.SetPageSize(density_page_size);
    row.slider.SetPos(in_range);
    row.text.Format(u"%d", in_range);
    // The edit's new text passes through the typing handler, which takes it
    // as the density; the row's density is set after it.
    SetDlgItemText(row.edit_id, row.text);
    row.density = shown == Row_Shown::shown ? in_range : density;
}

BOOL CDlgDetailSetting::OnInitDialog() {
    CDialog::OnInitDialog();

    // A paper with a single density has one row, without its label; a
    // monochrome device has the black row only.
    const bool single_density = advanced_definition_defaults[g_current_definition_row].single_density != 0;
    const bool is_color = g_dialog_is_color != 0;
    const bool color_row_shown = is_color && !single_density;

    show_density(black_row(), g_current_definition.inkdensity);
    m_black_label.LoadString(IDS_DENSITY_LABEL_BLACK);
    SetDlgItemText(IDC_BLACK_LABEL, m_black_label);

    show_density(color_row(), g_current_definition.inkdensity2, color_row_shown ? Row_Shown::shown : Row_Shown::hidden);
    m_color_label.LoadString(IDS_DENSITY_LABEL_COLOR);
    SetDlgItemText(IDC_COLOR_LABEL, m_color_label);

    show_control(*this, IDC_BLACK_LABEL, is_color && single_density ? SW_HIDE : SW_SHOW);
    for (const int id : color_row_controls) {
        show_control(*this, id, color_row_shown ? SW_SHOW : SW_HIDE);
    }
    return TRUE;
}

void CDlgDetailSetting::follow_slider(const Density_Row& row) {
    row.density = row.slider.GetPos();
    row.text.Format(u"%d", row.density);
    SetDlgItemText(row.edit_id, row.text);
}

// The text typed so far is kept while it can still become a number: a sign
// alone waits for digits, anything else is cut back to the number before it,
// and a number beyond the range becomes its end.
void CDlgDetailSetting::correct_typing(const Density_Row& row) {
    if (!UpdateData(TRUE)) {
        return;
    }
    // Setting the edit's text runs this again and changes the row's text.
    const std::u16string text(row.text.GetString());
    if (text.empty() || (text.size() == 1 && is_sign(text.front()))) {
        return;
    }
    if (!is_sign(text.front()) && !is_digit(text.front())) {
        row.text.Empty();
        UpdateData(FALSE);
        return;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!is_digit(text[i])) {
            SetDlgItemText(row.edit_id, row.text.Left(static_cast<int>(i)));
            return;
        }
    }
    const int typed_length = static_cast<int>(text.size());
    std::int32_t value = signed_decimal(text);
    if (value < lowest_density) {
        value = lowest_density;
        SetDlgItemText(row.edit_id, u"-50");
    } else if (value > highest_density) {
        value = highest_density;
        SetDlgItemText(row.edit_id, u"50");
    }
    row.density = value;
    row.slider.SetPos(value);
    SendDlgItemMessage(row.edit_id, EM_SETSEL, static_cast<WPARAM>(typed_length), typed_length);
    SendDlgItemMessage(row.edit_id, EM_SCROLLCARET);
}

void CDlgDetailSetting::OnNMOutofmemoryBlackSlider(NMHDR*, LRESULT* result) { *result = 0; }

void CDlgDetailSetting::OnNMReleasedcaptureBlackSlider(NMHDR*, LRESULT* result) {
    follow_slider(black_row());
    *result = 0;
}

void CDlgDetailSetting::OnEnUpdateBlackDensity() { correct_typing(black_row()); }

void CDlgDetailSetting::OnNMCustomdrawBlackSlider(NMHDR*, LRESULT* result) {
    follow_slider(black_row());
    *result = 0;
}

void CDlgDetailSetting::OnNMOutofmemoryColorSlider(NMHDR*, LRESULT* result) { *result = 0; }

void CDlgDetailSetting::OnNMReleasedcaptureColorSlider(NMHDR*, LRESULT* result) {
    follow_slider(color_row());
    *result = 0;
}

void CDlgDetailSetting::OnEnUpdateColorDensity() { correct_typing(color_row()); }

void CDlgDetailSetting::OnNMCustomdrawColorSlider(NMHDR*, LRESULT* result) {
    follow_slider(color_row());
    *result = 0;
}

// Both rows go back to the paper's default densities, the hidden one too.
void CDlgDetailSetting::OnBnClickedResetToDefaults() {
    const Advanced_Definition_Default& defaults = advanced_definition_defaults[g_current_definition_row];
    show_density(black_row(), defaults.inkdensity);
    show_density(color_row(), defaults.inkdensity2);
}

void CDlgDetailSetting::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    g_current_definition.inkdensity = m_black_density;
    g_current_definition.inkdensity2 = m_color_density;
    EndDialog(IDOK);
}

void CDlgDetailSetting::OnCancel() { CDialog::OnCancel(); }
