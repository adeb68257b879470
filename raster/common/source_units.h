// The driver's source units as its errors name them: the file name that some
// errors give as the place, and the revision string every error carries.
#pragma once

#include <windows.h>

struct Source_Unit {
    const WCHAR* file;
    const WCHAR* revision;
};

// The device object and its host protocol.
inline constexpr Source_Unit unit_raster{u"raster.cpp", u"$Workfile: raster.cpp $ $Revision: 37 $"};
// The drawing actions.
inline constexpr Source_Unit unit_rasterdraw{u"rasterdraw.cpp", u"$Workfile: rasterdraw.cpp $ $Revision: 33 $"};
// The plotter capabilities.
inline constexpr Source_Unit unit_rasterplcaps{u"rasterplcaps.cpp", u"$Workfile: rasterplcaps.cpp $ $Revision: 5 $"};
// The plotter configuration.
inline constexpr Source_Unit unit_rasterplcfg{u"rasterplcfg.cpp", u"$Workfile: rasterplcfg.cpp $ $Revision: 5 $"};
// The plotter definition and the device metadata.
inline constexpr Source_Unit unit_rasterpldef{u"rasterpldef.cpp", u"$Workfile: rasterpldef.cpp $ $Revision: 24 $"};
