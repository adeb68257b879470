// What the host learns of a plug-in's device: the class factory through the
// plug-in's exported constructor, a plotter definition from it, and the device
// through HD_Create_Plotter_Device.
#pragma once

#include "plugin_loading.h"

namespace cadhost {

// Loads the plug-in, asks it to describe its device, prints what the host
// learns and unloads it. True when every step succeeded.
bool describe_plugin(const Plugin_File& plugin);

}  // namespace cadhost
