// The values of one host version, compiled once per version with
// RASTER_HOST_VERSION set by the build.
#include "common/host_version.h"

#if RASTER_HOST_VERSION >= 15
const std::int32_t host_strip_fed_image_format = 9;
#else
const std::int32_t host_strip_fed_image_format = 8;
#endif
