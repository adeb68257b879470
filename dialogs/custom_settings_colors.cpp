// Closing a colour list of the custom properties dialog: the chosen item's key
// becomes the slot's key, and "Other Colors" of a swap list opens the colour
// picker "color.dll" to choose one of the 256 index colours.
#include <cstdint>

#include "custom_settings_controls.h"
#include "dialog_palette.h"
#include "dlg_custom_settings.h"

namespace {

constexpr WCHAR color_picker_library[] = u"color.dll";
constexpr char init_color_dll_name[] = "InitColorDLL";
constexpr char do_color_dialog_name[] = "DoColorDialog";

// The picker's entry points: its start, and its modal dialog, which answers
// the chosen index colour number.
using Init_Color_Dll = void (*)();
using Do_Color_Dialog = int (*)(CDC* memory_dc, int current, int colors, int reserved1, int reserved2);
constexpr int picker_colors = index_color_count;

template <class Function>
Function entry_point(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

void CDlgCustomSettings::OnCbnCloseupOriginalColor1() { close_up_color_list(0); }

void CDlgCustomSettings::OnCbnCloseupOriginalColor2() { close_up_color_list(1); }

void CDlgCustomSettings::OnCbnCloseupOriginalColor3() { close_up_color_list(2); }

void CDlgCustomSettings::OnCbnCloseupConvertedColor1() { close_up_color_list(3); }

void CDlgCustomSettings::OnCbnCloseupConvertedColor2() { close_up_color_list(4); }

void CDlgCustomSettings::OnCbnCloseupConvertedColor3() { close_up_color_list(5); }

// The slot takes the key of the list's selected item; on "Other Colors" the
// colour picker may give a new index colour, which the slot keeps as its
// committed other colour.
void CDlgCustomSettings::close_up_color_list(int slot) {
    const HT_Smart_Pointer<HT_Plotter_Capabilities> capabilities =
        m_definition ? m_definition->get_plotter_capabilities() : nullptr;
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration =
        m_definition ? m_definition->get_plotter_configuration() : nullptr;
    ColorSlot& color_slot = m_color_slots[slot];
    CColorComboBox& list = color_slot.combo;
    if (!capabilities || !configuration || list.GetSafeHwnd() == nullptr || !m_items[item_compare1 + slot]) {
        return;
    }
    m_pending_other_color = m_committed_other_colors[slot];
    const int selected = list.GetCurSel();
    if (selected != CB_ERR) {
        color_slot.color_key = static_cast<std::int32_t>(list.GetItemData(selected));
    }

    if (selected != CB_ERR && selected == color_slot.other_item_index && color_slot.other_item_index != 0) {
        if (m_color_dll == nullptr) {
            m_color_dll = AfxLoadLibrary(color_picker_library);
            if (m_color_dll != nullptr) {
                if (const auto init = entry_point<Init_Color_Dll>(m_color_dll, init_color_dll_name)) {
                    init();
                }
            }
        }
        const auto choose =
            m_color_dll != nullptr ? entry_point<Do_Color_Dialog>(m_color_dll, do_color_dialog_name) : nullptr;
        if (choose != nullptr) {
            CDC memory_dc;
            CDC* window_dc = GetDC();
            const BOOL made = memory_dc.CreateCompatibleDC(window_dc);
            if (window_dc != nullptr) {
                ReleaseDC(window_dc);
            }
            if (made) {
                CPalette* previous_palette =
                    g_dialog_palette != nullptr ? memory_dc.SelectPalette(g_dialog_palette, FALSE) : nullptr;
                const int current = index_color_number(static_cast<std::uint32_t>(color_slot.color_key));
                const int chosen = choose(&memory_dc, current, picker_colors, 0, 0);
                if (previous_palette != nullptr) {
                    memory_dc.SelectPalette(previous_palette, FALSE);
                }
                memory_dc.DeleteDC();
                if (chosen != current && chosen >= 1 && chosen < index_color_count) {
                    color_slot.color_key = static_cast<std::int32_t>(index_color_table[chosen]);
                    list.m_other_color = color_slot.color_key;
                    m_pending_other_color = color_slot.color_key;
                }
            }
        }
    }

    if (color_slot.other_item_index != 0) {
        list.SetItemData(color_slot.other_item_index, static_cast<DWORD_PTR>(color_slot.color_key));
    }
    select_basic_color(list, static_cast<std::uint32_t>(color_slot.color_key));
    m_committed_other_colors[slot] = m_pending_other_color;
}
