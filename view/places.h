// The named places of the calculator's screen: where, inside the main window, it shows or
// takes each thing.
#pragma once

#include "console/window.h"
#include "model/calc_state.h"

#include <array>
#include <cstdint>

namespace rpn {

// A cell of the inner window of the main window (the inside of its frame): 1-based column and
// row. Every place where the calculator shows or takes something is named here, but for the
// command panel's labels, which each command's row of the command table places.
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

// The stack box's labels stand in one column, each on its field's row.
inline constexpr int stack_label_column = 5;

// Rows of the main window's outer window (the rectangle itself, whose row 1 is the frame's top
// line) lie one below the same rows of the inner window, which starts inside the frame.
constexpr int inner_row_of_outer(int outer_row) {
    return outer_row - 1;
}

// Outer window: the line that divides off the registers.
inline constexpr int register_line_row = 16;

// The registers, R0 to R4 in the left half and R5 to R9 in the right, each a label "Rn:" and
// its value field four columns further on, from the row under the line that divides them off.
inline constexpr int first_register_row = inner_row_of_outer(register_line_row) + 1;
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

// Screen coordinates of a place, for whoever reads the screen (tests, fuzzers). The inner
// window starts two columns and one row into the main window's rectangle, which is the same in
// both colour schemes.
constexpr int screen_column(Place place) {
    return colour_window_spec.left + 2 + place.column - 1;
}
constexpr int screen_row(Place place) {
    return colour_window_spec.top + 1 + place.row - 1;
}

} // namespace rpn
