// The calculator and the console as the command cycle leaves them when it dispatches a
// computing command, for tests that call the commands directly.
#pragma once

#include "compute/errors.h"
#include "model/calc_state.h"
#include "screen/panels.h"
#include "screen/scripted_device.h"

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

// Attaches a fresh console on the device with the main window's working area current and
// the grey on black that the entry editor leaves set.
void attach_working_area(ScriptedDevice& device);

// The state in which the cycle dispatches a command on this stack: X in LASTx, the snapshot
// taken, LASTx from before recorded, no error shown, both lift flags set by the entry.
CalcState dispatched_on(const Stack& stack);

// The error kind whose message stands on the X line, if any.
std::optional<ErrorKind> message_on_x_line();

// Doubles compared bit for bit, so that -0 and the last bit of a result count; NaN is NaN.
::testing::AssertionResult same_value(double expected, double actual);
::testing::AssertionResult same_stack(const Stack& expected, const Stack& actual);

class ComputeTest : public ::testing::Test {
  protected:
    void SetUp() override { attach_working_area(device); }
    void dispatch_on(const Stack& stack) { calc = dispatched_on(stack); }

    ScriptedDevice device;
};

} // namespace rpn::testing
