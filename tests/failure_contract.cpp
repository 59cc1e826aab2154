#include "tests/failure_contract.h"

#include "screen/console.h"
#include "screen/window.h"
#include "tests/screen_text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>

namespace rpn::testing {

namespace {

constexpr std::uint8_t yellow_on_black = 0x0E;

// Every field of the state; doubles bit for bit.
void expect_same_state(const CalcState& expected, const CalcState& actual) {
    EXPECT_TRUE(same_stack(expected.stack, actual.stack)) << "stack";
    EXPECT_TRUE(same_stack(expected.saved_stack, actual.saved_stack)) << "saved_stack";
    EXPECT_TRUE(same_value(expected.last_x, actual.last_x)) << "last_x";
    EXPECT_TRUE(same_value(expected.saved_last_x, actual.saved_last_x)) << "saved_last_x";
    for (int index = 0; index < register_count; ++index) {
        EXPECT_TRUE(same_value(expected.registers[index], actual.registers[index])) << "R" << index;
    }
    EXPECT_EQ(expected.command_code, actual.command_code);
    EXPECT_EQ(expected.error_shown, actual.error_shown);
    EXPECT_EQ(expected.digit_lift, actual.digit_lift);
    EXPECT_EQ(expected.recall_lift, actual.recall_lift);
    EXPECT_EQ(expected.sci_mode, actual.sci_mode);
    EXPECT_EQ(expected.display_digits, actual.display_digits);
}

} // namespace

void expect_failure_contract(const FailingCommand& command, std::string_view acknowledgement) {
    ScriptedDevice device(command.prompt_keys + std::string(acknowledgement));
    attach_working_area(device);
    calc = dispatched_on(command.stack);
    calc.registers = command.registers;
    CalcState expected = calc;
    expected.stack = expected.saved_stack;
    expected.last_x = expected.saved_last_x;
    expected.error_shown = 1;

    try {
        command.perform();
    } catch (const ScriptExhausted&) {
        ADD_FAILURE() << "the command read more keys than its prompt and one acknowledgement";
        return;
    }

    expect_same_state(expected, calc);
    EXPECT_EQ(message_on_x_line(), command.kind)
        << "shown: " << screen_text(x_line_row, x_line_first_column, message_last_column);
    for (int column = x_line_first_column; column <= message_last_column; ++column) {
        EXPECT_EQ(console_screen().at(column, x_line_row).attribute, yellow_on_black)
            << "column " << column;
    }
    EXPECT_EQ(device.beeps(), 1u);
    EXPECT_EQ(device.keys_left(), 0u) << "the acknowledgement was not read whole";
    // Hidden while the message waits, then visible again.
    ASSERT_EQ(device.cursor_shapes().size(), 2u);
    EXPECT_NE(device.cursor_shapes().front().first & cursor_hidden_bit, 0);
    EXPECT_EQ(device.cursor_shapes().back(), std::make_pair(cursor_start_line, cursor_end_line));
}

} // namespace rpn::testing
