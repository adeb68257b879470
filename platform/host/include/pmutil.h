// The host's plotter utility library: compound strings and the ".DRC"
// capabilities loader.
#pragma once

#include "heidi/compound_string.h"
#include "heidi/drc_caps_loader.h"
#include "pm.h"
