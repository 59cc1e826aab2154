/*
 * Prepares the session and the calculator state that tests of the computing commands start from,
 * and gives checks that explain a mismatch. Values are compared as bit patterns and printed with
 * 17 significant digits, so two finite doubles that differ in their last bit also differ in the
 * failure text. The message lookup works backwards from the screen: it reads the cells and
 * searches the error table for the same text.
 */
#include "tests/compute_fixture.h"

#include "console/console.h"
#include "console/window.h"
#include "tests/screen_text.h"
#include "view/session.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace rpn::testing {

namespace {

constexpr std::uint8_t grey_on_black = 0x07;

std::string text_of(double value) {
    // The longest finite text has 24 characters, as in -1.7976931348623157e+308, so 40 leaves room
    // for the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Any NaN matches any NaN: which one an operation makes is the hardware's choice.
bool same_bits(double first, double second) {
    return (std::isnan(first) && std::isnan(second)) ||
           std::bit_cast<std::uint64_t>(first) == std::bit_cast<std::uint64_t>(second);
}

} // namespace

void attach_working_area(Session& session) {
    set_inner_window(session.console, session.main_window_spec);
    session.console.set_text_attribute(grey_on_black);
}

CalcState dispatched_on(const Stack& stack) {
    CalcState state;
    state.stack = stack;
    state.last_x = stack[stack_x];
    // A value unlike X shows which LASTx a command kept: on the stack 1, 2, 3, 4, last_x is 1 and
    // saved_last_x is 42.
    state.saved_last_x = earlier_last_x;
    state.saved_stack = stack;
    state.error_shown = 0;
    state.digit_lift = 1;
    state.recall_lift = 1;
    return state;
}

std::optional<ErrorKind> message_on_x_line(Console& console) {
    const std::string shown =
        screen_text(console, x_line_row, message_first_column, message_last_column);
    // The comparison covers error_message_length cells, so a table entry has to fill that width,
    // blanks included, to match.
    for (int kind = 0; kind < error_kind_count; ++kind) {
        if (shown == error_messages[kind]) {
            return static_cast<ErrorKind>(kind);
        }
    }
    return std::nullopt;
}

::testing::AssertionResult same_value(double expected, double actual) {
    if (same_bits(expected, actual)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected " << text_of(expected) << ", got " << text_of(actual);
}

::testing::AssertionResult same_stack(const Stack& expected, const Stack& actual) {
    for (int index = 0; index < stack_depth; ++index) {
        if (!same_bits(expected[index], actual[index])) {
            std::string expected_text;
            std::string actual_text;
            for (int shown = 0; shown < stack_depth; ++shown) {
                expected_text += text_of(expected[shown]) + " ";
                actual_text += text_of(actual[shown]) + " ";
            }
            return ::testing::AssertionFailure()
                   << "stack X Y Z T: expected " << expected_text << "got " << actual_text;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace rpn::testing
