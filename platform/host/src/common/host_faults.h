// The fault table shared by the host libraries: operations that tests make
// fail (see hostctl::fail).
#pragma once

#include <heidi/host_export.h>

#include <string_view>

namespace hostctl::detail {

// True when this call of the operation is to fail. Counts the call.
HT_EXPORT bool fault_fires(std::string_view operation);
// Forgets every armed fault.
void clear_faults();

}  // namespace hostctl::detail
