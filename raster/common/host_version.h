// What differs between the builds for the two host versions. Everything else
// of the driver is compiled once per processor width; each plug-in links the
// unit of its host version.
#pragma once

#include <cstdint>

// The host's shared-image format code of an image whose pixels its image
// source supplies strip by strip: 8 with host 14, 9 with host 15.
extern const std::int32_t host_strip_fed_image_format;
