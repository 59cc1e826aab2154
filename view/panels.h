// The calculator's panels inside the main window: the fixed command list and frames, the
// stack with LASTx, and the registers.
#pragma once

#include "console/console.h"
#include "model/calc_state.h"
#include "view/places.h"
#include "view/session.h"

#include <cstdint>

namespace rpn {

// Draws the fixed parts once, right after the main window has opened.
void draw_help_panel(Session& session);

// Writes T, Z, Y and LASTx, and the registers while the last command's After column asks for
// them with the stack. The inner window must be current.
void show_stack_panel(Session& session, const CalcState& state);

// Writes R0 to R9. The inner window must be current.
void show_register_panel(Session& session, const CalcState& state);

// Writes the text of the value at the console's cursor in the current colours, in the display
// mode.
void print_number(Console& console, double value, std::int16_t digits, DisplayMode mode);

} // namespace rpn
