// The host's plotter configuration library: counted references and
// exceptions, the plotter class factory, definition, capabilities and
// configuration with all their parts, the output channel and the device base.
#pragma once

#include "heidi.h"
#include "heidi/caps_loader.h"
#include "heidi/custom_data.h"
#include "heidi/custom_items.h"
#include "heidi/error_handler.h"
#include "heidi/exception.h"
#include "heidi/media_capabilities.h"
#include "heidi/media_configuration.h"
#include "heidi/meta_capabilities.h"
#include "heidi/other_parts.h"
#include "heidi/plotter_bidi.h"
#include "heidi/plotter_capabilities.h"
#include "heidi/plotter_class_factory.h"
#include "heidi/plotter_configuration.h"
#include "heidi/plotter_definition.h"
#include "heidi/plotter_device_data.h"
#include "heidi/plotter_io.h"
#include "heidi/plotter_io_settings.h"
#include "heidi/plotter_model.h"
#include "heidi/rescolormem_capabilities.h"
#include "heidi/rescolormem_configuration.h"
#include "heidi/shoebox.h"
