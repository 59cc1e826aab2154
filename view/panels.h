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

// Writes X with the digits on the X line: at the cursor of the current window, which must be
// the main entry's field, in the current colours.
void show_x_line(Session& session, double x, std::int16_t digits, DisplayMode mode);

// Something else is drawn on the X line: a value of X that waits for a seen screen is dropped.
void forget_wanted_x_line(Session& session);

// From now on the session draws the values of the panels and of the X line only right before
// a screen that the device says is seen (ValueDrawing::when_seen). The session must stay where
// it is until the run has ended.
void draw_values_when_seen(Session& session);

// Writes the text of the value at the console's cursor in the current colours, in the display
// mode.
void print_number(Console& console, double value, std::int16_t digits, DisplayMode mode);

} // namespace rpn
