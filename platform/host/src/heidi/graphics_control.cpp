// Reset of the graphics library's fault switches, recorders and scripts.
#include <host_control.h>

#include "../common/host_faults.h"
#include "graphics_state.h"

namespace hostctl::detail {

void reset_graphics() {
    clear_faults();
    clear_unbalanced_releases();
    clear_drawing_calls();
    clear_inside_tests();
    clear_drawing_check();
}

}  // namespace hostctl::detail
