/*
 * Turns the calculator's final state into plain text and writes it to standard output. Stack,
 * register and LASTx values pass through number_text, which alone chooses between the exact and
 * the displayed form; x_text and panel_text differ only in the digits they hand it. results_text
 * joins those numbers into lines for the chosen selection, or copies the rows of the screen image.
 * Building the text touches no stream, so only write_results can fail.
 */
#include "app/results.h"

#include "app/message_text.h"
#include "compute/number_format.h"
#include "console/screen_text.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "view/places.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace rpn {

namespace {

// Strips blanks only, not tabs or newlines. The result is a view into the argument's characters,
// so it must not outlive them.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  1.50 " first is 2 and the last non-blank is at 5, so the length is 5 - 2 + 1 = 4.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The number as the screen shows it with the given digits, without the field's blanks; or
// its shortest exact text.
std::string number_text(double value, std::int16_t digits, DisplayMode mode, bool exact) {
    // The exact form ignores both digits and mode.
    if (exact) {
        return exact_number_text(value);
    }
    // The text is copied into a string before this local buffer goes out of scope.
    std::array<char, number_text_size> buffer{};
    return std::string(trimmed(format_number(buffer, value, digits, mode)));
}

std::string line(std::string_view text) {
    std::string result(text);
    result += '\n';
    return result;
}

std::string named_line(std::string_view name, std::string_view value) {
    std::string result(name);
    result += ' ';
    return result + line(value);
}

std::string x_text(const CalcState& state, bool exact) {
    return number_text(state.stack[stack_x], state.display_digits, state.display_mode, exact);
}

std::string panel_text(const CalcState& state, double value, bool exact) {
    return number_text(value, panel_digits, state.display_mode, exact);
}

// r0 to r9.
std::string register_name(int index) {
    // Holds for one digit only: an index of 10 would give the character after '9'.
    return {'r', static_cast<char>('0' + index)};
}

// Every field that the state file keeps, by the state record's names.
std::string all_fields(const CalcState& state, bool exact) {
    // Indexed by the stack positions, so the order of the names must follow those constants.
    constexpr std::array<std::string_view, stack_depth> stack_names{"x", "y", "z", "t"};
    std::string text = named_line(stack_names[stack_x], x_text(state, exact));
    for (int index = stack_y; index < stack_depth; ++index) {
        text += named_line(stack_names[index], panel_text(state, state.stack[index], exact));
    }
    text += named_line("last_x", panel_text(state, state.last_x, exact));
    for (int index = 0; index < register_count; ++index) {
        text += named_line(register_name(index), panel_text(state, state.registers[index], exact));
    }
    // The integers as the state file stores them.
    const std::pair<std::string_view, std::int16_t> flags[] = {
        {"command_code", state.command_code},
        {"error_shown", state.error_shown},
        {"digit_lift", state.digit_lift},
        {"recall_lift", state.recall_lift},
        {"sci_mode", stored_display_mode(state.display_mode)},
        {"display_digits", state.display_digits},
    };
    for (const auto& [name, value] : flags) {
        text += named_line(name, std::to_string(value));
    }
    return text;
}

} // namespace

std::string results_text(PrintWhat what, bool exact, const CalcState& state,
                         const ScreenImage& screen) {
    switch (what) {
    case PrintWhat::x:
        return line(x_text(state, exact));
    case PrintWhat::stack:
        // T comes first and X last; X alone takes the display digits.
        return line(panel_text(state, state.stack[stack_t], exact)) +
               line(panel_text(state, state.stack[stack_z], exact)) +
               line(panel_text(state, state.stack[stack_y], exact)) + line(x_text(state, exact));
    case PrintWhat::last_x:
        return line(panel_text(state, state.last_x, exact));
    case PrintWhat::registers: {
        std::string text;
        for (double value : state.registers) {
            text += line(panel_text(state, value, exact));
        }
        return text;
    }
    case PrintWhat::all:
        return all_fields(state, exact);
    case PrintWhat::screen: {
        std::string text;
        // Screen rows count from 1, so the last one is screen_rows itself.
        for (int row = 1; row <= screen_rows; ++row) {
            text += line(screen_text(screen, row));
        }
        return text;
    }
    }
    return {};
}

std::string x_as_printed(bool exact, const CalcState& state) {
    return x_text(state, exact);
}

bool write_results(std::string_view results) {
    // A short write is not tested here: it sets the stream's error flag, which ferror reads below.
    // The flush brings out failures that buffering would otherwise hide until exit.
    std::fwrite(results.data(), 1, results.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        print_error(std::string("cannot write the results: ") + std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace rpn
