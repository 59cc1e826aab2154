// The drawing of the values that the panels show and of X on the X line: a cache of what each
// value field shows, so that drawing the same value again costs a comparison, and the values
// that wait to be drawn in a run that draws them only before the screens it sees.
#pragma once

#include "console/console.h"
#include "model/calc_state.h"
#include "terminal/device.h"
#include "view/places.h"

#include <array>
#include <cstdint>

namespace rpn {

// What a value field was last drawn from and the cells it left there, so that drawing it again
// with the same value costs a comparison (the stack panel is shown before every entry): the
// value, the display mode, the window and the attribute it was drawn in, the cells from the
// field's first column to the one after it, and where the cursor was left.
struct ShownField {
    bool drawn = false;
    std::uint64_t value_bits = 0;
    DisplayMode display_mode = DisplayMode::fix;
    int window_left = 0;
    int window_top = 0;
    int window_right = 0;
    int window_bottom = 0;
    std::uint8_t attribute = 0;
    std::array<Cell, value_field_cells + 1> cells{};
    int cursor_column_after = 1;
    int cursor_row_after = 1;
};

// When the panels' values and X on the X line are drawn: at once, or only before a screen that
// the device says is seen (a run without a screen keeps just the one it ends on), each then as
// it was last asked for. The screens seen have the same cells either way.
enum class ValueDrawing : std::uint8_t { at_once, when_seen };

// A value that a place was asked to show while drawing waits for a seen screen, with the
// console's window, attribute and cursor at the time.
struct WantedValue {
    bool waiting = false;
    double value = 0.0;
    DisplayMode display_mode = DisplayMode::fix;
    std::int16_t digits = 0;
    ConsoleInfo console{};
};

// How the panels draw their values and X on the X line: what each value field shows, and what
// waits to be drawn while the drawing waits for seen screens.
struct ValueFields {
    ValueDrawing drawing = ValueDrawing::at_once;
    // In the order T, Z, Y, LASTx, R0 to R9.
    std::array<ShownField, value_field_count> shown;
    // When drawing is when_seen: the value fields in the order of shown, and X on the X line.
    std::array<WantedValue, value_field_count> wanted;
    WantedValue wanted_x;
};

} // namespace rpn
