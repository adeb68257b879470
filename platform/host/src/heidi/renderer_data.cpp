// The renderer's view of a device and the host's defaults for it.
#include <heidi/renderer_data.h>
#include <heidi/standard_drawing.h>

// New renderer data starts with the standard drawing actions.
HT_Renderer_Data::HT_Renderer_Data() { set_standard_actions(true); }

HT_Renderer_Data::~HT_Renderer_Data() = default;

// Answers 0 to every query.
std::int32_t HT_Renderer_Data::host_query(std::int32_t, void*) { return 0; }

HT_Renderer_Options& HT_Renderer_Data::get_renderer_options() { return m_device_renderer_options; }

const HT_Renderer_Options& HT_Renderer_Data::get_renderer_options() const { return m_device_renderer_options; }

// Both optimisations leave the options unchanged.
void HT_Renderer_Data::optimize_current_options() {}

void HT_Renderer_Data::optimize_current_renderer_options() {}

// Clears the whole table first, so false leaves every action empty. True installs the three
// standard routines, each with this renderer as its data.
void HT_Renderer_Data::set_standard_actions(bool standard) {
    m_actions = HT_Action_Table{};
    if (standard) {
        m_actions.draw_dci_polytriangle = {this, HD_Standard_Draw_DCI_Polytriangle, nullptr, 1};
        m_actions.draw_dci_image = {this, HD_Standard_Draw_DCI_Image, nullptr, 1};
        m_actions.draw_dci_bitonal_image = {this, HD_Standard_Draw_DCI_Bitonal_Image, nullptr, 1};
    }
}
