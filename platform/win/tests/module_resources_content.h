// The resources of the test resource module, shared by the program that
// writes the module's source and the tests that read them back.
#pragma once

#include <cstdint>
#include <vector>

#include "blob_writer.h"

namespace wintest {

// Defines the ids, texts, bitmap, dialog and version information of the test resource module.
// module_resources_blob feeds them through a BlobWriter into one resource blob. The tests compare
// what the readers return with these same functions, so a change here changes both the module and
// its expected results. missing_string is never added, so it names an id that is known to be
// absent.
constexpr std::uint32_t byline_string = 2;
constexpr std::uint32_t error_string = 108;
constexpr std::uint32_t non_ascii_string = 116;
constexpr std::uint32_t missing_string = 117;
constexpr std::uint32_t spool_dialog = 112;
constexpr std::uint32_t logo_bitmap = 138;
constexpr std::uint32_t english_translation = 0x04B00409;  // language 0x0409, code page 1200
// Uses the same code page field as english_translation, with language 0x0407.
constexpr std::uint32_t german_translation = 0x04B00407;

inline const std::u16string byline_text = u" - by %s";
inline const std::u16string error_text = u"Image Engine: Image is invalid";
// The last character lies outside the 16-bit range and takes a surrogate pair, so the text's size
// in UTF-16 units is larger than its number of characters.
inline const std::u16string non_ascii_text = u"Farbtiefe \u00fcberpr\u00fcfen \U0001D11E";

// The bitmap is 3 by 2 pixels at 4 bytes each. Pixel i gets first byte 40*i and third byte 255-i,
// so pixel 5 is {200, 7, 250, 0}, and no two of the 6 pixels are alike.
inline winres::Bitmap logo() {
    winres::Bitmap bitmap;
    bitmap.width = 3;
    bitmap.height = 2;
    for (std::uint8_t i = 0; i < 6; ++i) {
        bitmap.pixels.insert(bitmap.pixels.end(),
                             {static_cast<std::uint8_t>(40 * i), 7, static_cast<std::uint8_t>(255 - i), 0});
    }
    return bitmap;
}

inline winres::DialogTemplate spool_status() {
    winres::DialogTemplate dialog;
    dialog.style = 0x80C80880u;
    dialog.x = 0, dialog.y = 0, dialog.cx = 287, dialog.cy = 91;
    dialog.font_size = 8;
    dialog.caption = u"Print Spool Status";
    dialog.font_face = u"MS Shell Dlg";
    dialog.controls.push_back({1041, 0x50020000u, 0, 45, 10, 230, 8, u"Static", u"Current Page"});
    // The text "#138" is the id of logo_bitmap.
    dialog.controls.push_back({-1, 0x5000020Eu, 0, 7, 7, 21, 20, u"Static", u"#138"});
    return dialog;
}

inline winres::VersionInfo version() {
    winres::VersionInfo info;
    info.translations = {english_translation, german_translation};
    info.strings = {{u"CompanyName", u"VANTO"}, {u"FileVersion", u"1.00"}};
    return info;
}

inline std::vector<std::uint8_t> module_resources_blob() {
    BlobWriter writer;
    writer.add_string(byline_string, byline_text);
    writer.add_string(error_string, error_text);
    writer.add_string(non_ascii_string, non_ascii_text);
    writer.add_dialog(spool_dialog, spool_status());
    writer.add_bitmap(logo_bitmap, logo());
    // The version information is added without an id; the tests find its entry under id 1.
    writer.add_version(version());
    return writer.blob();
}

}  // namespace wintest
