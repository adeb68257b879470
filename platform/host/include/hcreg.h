// The host's registry and help library.
#pragma once

#include "heidi/host_registry.h"
