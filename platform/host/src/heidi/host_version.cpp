// The host version a library set is built for; compiled once per version with
// HOST_VERSION defined.
#include <host_control.h>

#ifndef HOST_VERSION
#error "HOST_VERSION must name the host version (14 or 15)"
#endif

namespace hostctl {

std::int32_t host_version() { return HOST_VERSION; }

// Host 15 marks strip-fed images with format 9, host 14 with format 8.
std::int32_t ism_image_format() { return HOST_VERSION >= 15 ? 9 : 8; }

}  // namespace hostctl
