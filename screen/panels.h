// The calculator's panels inside the main window: the fixed command list and frames, the
// stack with LASTx, and the registers.
#pragma once

#include "model/calc_state.h"
#include "screen/console.h"
#include "screen/window.h"

#include <array>
#include <cstdint>

namespace rpn {

// A cell of the inner window of the main window (the inside of its frame): 1-based column and
// row. Every place where the calculator shows or takes something is named here.
struct Place {
    int column;
    int row;
};

// The X box on the stack panel, a single frame, and the X line inside it.
inline constexpr Place x_box{8, 7};
inline constexpr int x_box_width = 20;
inline constexpr int x_box_height = 3;
inline constexpr Place x_line{x_box.column + 1, x_box.row + 1};
inline constexpr int x_line_cells = x_box_width - 2;

// The prompts and the error messages stand two cells into the X line.
inline constexpr Place message_place{x_line.column + 2, x_line.row};

// The main entry takes the whole X line; the exponent's entry takes five cells of it, from
// the twelfth on, so that it follows a mantissa of the full eleven characters.
inline constexpr Place entry_place = x_line;
inline constexpr int entry_cells = x_line_cells;
inline constexpr Place exponent_place{x_line.column + 12, x_line.row};
inline constexpr int exponent_cells = 5;

// Every value on the panels has 9 decimals; only the entry line shows display_digits.
inline constexpr std::int16_t panel_digits = 9;

// The value fields of the stack panel and the register panel: value_field_cells cells from
// the place, where the number is written from the first; a text of 18 characters puts its
// last in the cell after them.
inline constexpr int value_field_cells = x_line_cells - 1;
inline constexpr Place t_field{x_line.column, 2};
inline constexpr Place z_field{x_line.column, 4};
inline constexpr Place y_field{x_line.column, 6};
inline constexpr Place last_x_field{12, 10};

// The registers, R0 to R4 in the left half and R5 to R9 in the right, each a label "Rn:" and
// its value field four columns further on.
inline constexpr int first_register_row = 16;
inline constexpr std::array<int, 2> register_label_columns{12, 48};
inline constexpr int register_value_offset = 4;

constexpr Place register_label(int index) {
    constexpr int registers_per_half = register_count / 2;
    return {register_label_columns[index / registers_per_half],
            first_register_row + index % registers_per_half};
}
constexpr Place register_field(int index) {
    const Place label = register_label(index);
    return {label.column + register_value_offset, label.row};
}

// T, Z, Y, LASTx and the registers.
inline constexpr int value_field_count = 4 + register_count;

// What a value field was last drawn from and the cells it left there, so that drawing it again
// with the same value costs a comparison (the stack panel is shown before every entry): the
// value, the display mode, the window and the attribute it was drawn in, the cells from the
// field's first column to the one after it, and where the cursor was left.
struct ShownField {
    bool drawn = false;
    std::uint64_t value_bits = 0;
    std::int16_t sci_mode = 0;
    int window_left = 0;
    int window_top = 0;
    int window_right = 0;
    int window_bottom = 0;
    std::uint8_t attribute = 0;
    std::array<Cell, value_field_cells + 1> cells{};
    int cursor_column_after = 1;
    int cursor_row_after = 1;
};

// Screen coordinates of a place, for whoever reads the screen (tests, fuzzers). The inner
// window starts two columns and one row into the main window's rectangle, which is the same in
// both colour schemes.
constexpr int screen_column(Place place) {
    return colour_window_spec.left + 2 + place.column - 1;
}
constexpr int screen_row(Place place) {
    return colour_window_spec.top + 1 + place.row - 1;
}

// Draws the fixed parts once, right after the main window has opened.
void draw_help_panel();

// Writes T, Z, Y and LASTx, and the registers after a STO or RCL. The inner window must be
// current.
void show_stack_panel();

// Writes R0 to R9. The inner window must be current.
void show_register_panel();

// Writes the text of the value at the console's cursor in the current colours, in the
// calculator's display mode.
void print_number(double value, std::int16_t digits);

} // namespace rpn
