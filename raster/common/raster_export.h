// Members and functions the plug-in exports to the host. The plug-in is built
// with hidden symbols, so only what carries this mark is visible to the host.
#pragma once

#define RASTER_EXPORT __attribute__((visibility("default")))
