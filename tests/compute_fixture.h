// The calculator and the console as the command cycle leaves them when it dispatches a
// computing command, for tests that call the commands directly.
#pragma once

#include "compute/errors.h"
#include "interact/command_cycle.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "terminal/scripted_device.h"
#include "view/places.h"
#include "view/session.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>

namespace rpn::testing {

// LASTx from before the command: the cycle records it before the entry.
inline constexpr double earlier_last_x = 42;

// Screen cells of the X line, and of the part of it where messages and prompts stand.
inline constexpr int x_line_row = screen_row(x_line);
inline constexpr int x_line_first_column = screen_column(x_line);
inline constexpr int x_line_last_column = x_line_first_column + x_line_cells - 1;
inline constexpr int message_first_column = screen_column(message_place);
inline constexpr int message_last_column = message_first_column + error_message_length - 1;

// Makes the main window's working area current on the session's console, with the grey on
// black that the entry editor leaves set.
void attach_working_area(Session& session);

// The state in which the cycle dispatches a command on this stack: X in LASTx, the snapshot
// taken, LASTx from before recorded, no error shown, both lift flags set by the entry.
CalcState dispatched_on(const Stack& stack);

// The error kind whose message stands on the X line, if any.
std::optional<ErrorKind> message_on_x_line(Console& console);

// Doubles compared bit for bit, so that -0 and the last bit of a result count; NaN is NaN.
::testing::AssertionResult same_value(double expected, double actual);
::testing::AssertionResult same_stack(const Stack& expected, const Stack& actual);

class ComputeTest : public ::testing::Test {
  protected:
    void SetUp() override { attach_working_area(session); }
    void dispatch_on(const Stack& stack) { calc = dispatched_on(stack); }
    // A fresh session on the same device, its working area attached.
    void restart_session() {
        session = Session(device);
        attach_working_area(session);
    }
    // Performs the command as the cycle does after the entry.
    CycleResult perform(CommandCode code) {
        return perform_command(session, calc, state_file, code);
    }

    ScriptedDevice device;
    Session session{device};
    Console& console = session.console;
    CalcState calc;
    StateFile state_file; // none: nothing is read or saved
};

} // namespace rpn::testing
