// The calculator's panels inside the main window: the fixed command list and frames, the
// stack with LASTx, and the registers.
#pragma once

namespace rpn {

// Draws the fixed parts once, right after the main window has opened.
void draw_help_panel();

// Writes T, Z, Y and LASTx, and the registers after a STO or RCL. The inner window must be
// current.
void show_stack_panel();

// Writes R0 to R9. The inner window must be current.
void show_register_panel();

} // namespace rpn
