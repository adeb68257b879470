// The host's property-file library.
#pragma once

#include "heidi/property_file.h"
#include "plotcfg.h"
