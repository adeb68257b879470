// The host renderer of the host program: it hands each drawing call of a
// plot file to the action the device installed in the renderer's action table
// for that primitive, with the host's arguments. An image whose kind the
// device draws no action for is converted by the host into a kind it does.
#pragma once

#include <heidi.h>

#include <ostream>

#include "plot_file.h"

namespace cadhost {

class Host_Renderer {
public:
    // `notes` receives a line for each call the device could not be handed.
    Host_Renderer(HT_Renderer_Data& device, const plot::Plot_File& plot, std::ostream& notes);

    void draw(const plot::Drawing_Call& call);

private:
    void clear();
    void dots(const plot::Dots_Call& call);
    void triangle_strip(const plot::Triangle_Strip_Call& call);
    void image(const plot::Image_Call& call);
    void strip_image(const plot::Strip_Image_Call& call);

    // The rendition of a colour: the host colour, and in the index colour
    // system the nearest entry of the device's palette.
    HT_Rendition rendition_of(plot::Host_Color color) const;
    std::uint8_t nearest_index(plot::Host_Color color) const;

    HT_Renderer_Data& m_device;
    const plot::Plot_File& m_plot;
    std::ostream& m_notes;
};

}  // namespace cadhost
