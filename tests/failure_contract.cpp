/*
 * Performs one failing command on a scripted device and compares what it leaves behind with the
 * contract. The expected state is built before the command runs; the reported error, the state,
 * the message, the beeps, the unread keys and the cursor changes are checked once it returns.
 */
#include "tests/failure_contract.h"

#include "console/console.h"
#include "console/window.h"
#include "interact/command_cycle.h"
#include "tests/same_state.h"
#include "tests/screen_text.h"
#include "view/session.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>

namespace rpn::testing {

namespace {

constexpr std::uint8_t yellow_on_black = 0x0E;

} // namespace

void expect_failure_contract(const FailingCommand& command, std::string_view acknowledgement) {
    // The script holds exactly the keys the command may read, so one read too many ends the run as
    // stopped.
    ScriptedDevice device(command.prompt_keys + std::string(acknowledgement));
    Session session(device);
    attach_working_area(session);
    CalcState calc = dispatched_on(command.stack);
    calc.registers = command.registers;
    CalcState expected = calc;
    // Copied before the command runs, so nothing it does to the snapshot in calc can alter the
    // expectation.
    expected.stack = expected.saved_stack;
    expected.last_x = expected.saved_last_x;
    expected.error_shown = 1;
    expected.command_code = command.code;

    StateFile state_file;
    const CycleResult result = perform_command(session, calc, state_file, command.code);
    if (result.end == CycleEnd::stopped) {
        ADD_FAILURE() << "the command read more keys than its prompt and one acknowledgement";
        return;
    }
    EXPECT_EQ(result.reported, command.kind);

    expect_same_state(expected, calc);
    Console& console = session.console;
    EXPECT_EQ(message_on_x_line(console), command.kind)
        << "shown: " << screen_text(console, x_line_row, message_first_column, message_last_column);
    for (int column = message_first_column; column <= message_last_column; ++column) {
        EXPECT_EQ(console.screen().at(column, x_line_row).attribute, yellow_on_black)
            << "column " << column;
    }
    EXPECT_EQ(device.beeps(), 1u);
    // Catches an extended key whose second code was left behind for the next reader.
    EXPECT_EQ(device.keys_left(), 0u) << "the acknowledgement was not read whole";
    // Hidden while the message waits, then visible again.
    ASSERT_EQ(device.cursor_shapes().size(), 2u);
    // front() and back() need a non-empty list, which the fatal size check before them ensures.
    EXPECT_NE(device.cursor_shapes().front().first & cursor_hidden_bit, 0);
    EXPECT_EQ(device.cursor_shapes().back(),
              std::make_pair(session.cursor_start_line, session.cursor_end_line));
}

} // namespace rpn::testing
