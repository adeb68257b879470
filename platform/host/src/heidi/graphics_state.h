// The graphics library's test state, cleared by hostctl::detail::reset_graphics.
#pragma once

namespace hostctl::detail {

void clear_unbalanced_releases();
void clear_drawing_calls();
void clear_inside_tests();
void clear_drawing_check();

}  // namespace hostctl::detail
