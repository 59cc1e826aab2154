// The rules that keep every number on the calculator's screen inside its field, checked on
// the emulated screen while the program waits at the start of an entry. The fuzzers and the
// damaged-state tests share them.
//
// Each value of the stack panel and the register panel has 17 columns, and a text of 18
// characters puts its last character in the column after them. That column shows the text's
// 18th character or else what the layout has there (a blank, or LASTx's box side), never a
// character of an earlier text. Nothing ever reaches the second column after the field. The X
// line is the 18 columns inside the X box.
#pragma once

#include "compute/number_format.h"
#include "model/calc_state.h"
#include "terminal/device.h"
#include "view/places.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rpn::fuzz {

// Positions are 1-based screen columns and rows.
struct ValueField {
    std::string_view name;
    int column; // first of the 17 blanked columns
    int row;
    // What the screen's layout has in the column after the 17, where only the 18th character
    // of a text may stand instead.
    std::uint8_t layout_after_field;
};

inline constexpr int value_field_width = value_field_cells;
inline constexpr std::int16_t panel_digits = 9;
// The longest text that 9 digits make: -1.0000000000e+100, -1000000000.000000.
inline constexpr std::size_t longest_panel_text = 18;

inline constexpr std::uint8_t blank = ' ';
inline constexpr std::uint8_t box_side = 0xB3; // │ of the single-line boxes

constexpr ValueField field_at(std::string_view name, Place place, std::uint8_t after) {
    return {name, screen_column(place), screen_row(place), after};
}

inline constexpr std::array<ValueField, 4> stack_fields{{
    field_at("T", t_field, blank),
    field_at("Z", z_field, blank),
    field_at("Y", y_field, blank),
    field_at("LASTx", last_x_field, box_side),
}};

inline constexpr std::array<std::string_view, register_count> register_names{
    "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"};

inline constexpr std::array<ValueField, register_count> register_fields = [] {
    std::array<ValueField, register_count> fields{};
    for (int index = 0; index < register_count; ++index) {
        fields[index] = field_at(register_names[index], register_field(index), blank);
    }
    return fields;
}();

inline constexpr int x_line_row = screen_row(x_line);
inline constexpr int x_line_first_column = screen_column(x_line);
inline constexpr int x_line_last_column = x_line_first_column + x_line_cells - 1;

// The text that format_number makes for the value in the given display mode.
inline std::string number_text(double value, std::int16_t digits, DisplayMode mode) {
    std::array<char, number_text_size> buffer{};
    return format_number(buffer, value, digits, mode);
}

inline std::string describe(std::string_view field, const ScreenImage& screen, int row,
                            int first_column, int last_column, std::string_view expected) {
    std::string shown;
    for (int column = first_column; column <= last_column; ++column) {
        shown += static_cast<char>(screen.at(column, row).character);
    }
    return std::string(field) + " shows \"" + shown + "\" for \"" + std::string(expected) + "\"";
}

// The field shows the value's text with 9 digits in the given mode.
inline std::optional<std::string> check_value_field(const ScreenImage& screen,
                                                    const ValueField& field, double value,
                                                    DisplayMode mode) {
    const std::string text = number_text(value, panel_digits, mode);
    const int last_column = field.column + value_field_width + 1;
    const auto failure = [&] {
        return describe(field.name, screen, field.row, field.column, last_column, text);
    };
    if (text.size() > longest_panel_text) {
        return failure();
    }
    for (int offset = 0; offset < value_field_width; ++offset) {
        const std::uint8_t expected = offset < static_cast<int>(text.size())
                                          ? static_cast<std::uint8_t>(text[offset])
                                          : blank;
        if (screen.at(field.column + offset, field.row).character != expected) {
            return failure();
        }
    }
    const std::uint8_t after = screen.at(field.column + value_field_width, field.row).character;
    const std::uint8_t expected_after = text.size() == longest_panel_text
                                            ? static_cast<std::uint8_t>(text.back())
                                            : field.layout_after_field;
    if (after != expected_after || screen.at(last_column, field.row).character != blank) {
        return failure();
    }
    return std::nullopt;
}

// The X line shows X with display_digits between the X box's sides. A text that fills the
// line or is longer may be cut at its end or left out; nothing of it reaches past the line.
inline std::optional<std::string> check_x_line(const ScreenImage& screen, const CalcState& calc) {
    const std::string text =
        number_text(calc.stack[stack_x], calc.display_digits, calc.display_mode);
    const auto failure = [&] {
        return describe("X line", screen, x_line_row, x_line_first_column - 1,
                        x_line_last_column + 1, text);
    };
    const int line_width = x_line_last_column - x_line_first_column + 1;
    const bool fits = text.size() < static_cast<std::size_t>(line_width);
    for (int offset = 0; offset < line_width; ++offset) {
        const std::uint8_t shown = screen.at(x_line_first_column + offset, x_line_row).character;
        const bool in_text = offset < static_cast<int>(text.size());
        const std::uint8_t expected = in_text ? static_cast<std::uint8_t>(text[offset]) : blank;
        if (shown != expected && (fits || shown != blank)) {
            return failure();
        }
    }
    if (screen.at(x_line_first_column - 1, x_line_row).character != box_side ||
        screen.at(x_line_last_column + 1, x_line_row).character != box_side) {
        return failure();
    }
    return std::nullopt;
}

// Every number on the screen at the start of an entry: T, Z, Y and LASTx as the state holds
// them, the registers in the display mode in which the register panel was drawn last, and X.
inline std::optional<std::string> check_number_fields(const ScreenImage& screen,
                                                      const CalcState& calc,
                                                      DisplayMode register_panel_mode) {
    const std::array<double, stack_fields.size()> stack_values{
        calc.stack[stack_t], calc.stack[stack_z], calc.stack[stack_y], calc.last_x};
    for (std::size_t index = 0; index < stack_fields.size(); ++index) {
        if (auto failure = check_value_field(screen, stack_fields[index], stack_values[index],
                                             calc.display_mode)) {
            return failure;
        }
    }
    for (std::size_t index = 0; index < register_fields.size(); ++index) {
        if (auto failure = check_value_field(screen, register_fields[index], calc.registers[index],
                                             register_panel_mode)) {
            return failure;
        }
    }
    return check_x_line(screen, calc);
}

} // namespace rpn::fuzz
