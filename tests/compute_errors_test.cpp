// The error report, the result check, the math-error hook, and the failure contract of every
// failing command.
#include "compute/arithmetic.h"
#include "compute/errors.h"
#include "compute/scientific.h"
#include "interact/registers.h"
#include "screen/console.h"
#include "tests/compute_fixture.h"
#include "tests/failure_contract.h"
#include "tests/screen_text.h"

#include <gtest/gtest.h>
#include <limits>

namespace rpn {
namespace {

using testing::ComputeTest;
using testing::FailingCommand;
using testing::Stack;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double largest = std::numeric_limits<double>::max();
constexpr double smallest_subnormal = std::numeric_limits<double>::denorm_min();

class ErrorReport : public ComputeTest {};

TEST_F(ErrorReport, ShowsTheMessageInYellowOverTheEntryFieldKeepingTheBackground) {
    device.add_keys("x");
    set_text_attribute(0x47); // grey on red: the report must keep the red
    move_cursor(1, 1);
    report_error(SING);

    EXPECT_EQ(testing::screen_text(testing::x_line_row, 13, 28), " SINGULARITY... ");
    for (int column = testing::x_line_first_column; column <= testing::message_last_column;
         ++column) {
        EXPECT_EQ(console_screen().at(column, testing::x_line_row).attribute, 0x4E);
    }
}

TEST_F(ErrorReport, EveryKindShowsItsOwnFourteenCharacterMessage) {
    const char* const expected[] = {
        "DATA ERROR... ", "OUT OF RANGE..", "SINGULARITY...", "OVERFLOW...   ",
        "UNDERFLOW...  ", "TLOSS...      ", "PLOSS...      ", "DIV BY ZERO...",
    };
    for (int kind = 0; kind < error_kind_count; ++kind) {
        SCOPED_TRACE(expected[kind]);
        device.add_keys("x");
        report_error(static_cast<ErrorKind>(kind));
        EXPECT_EQ(testing::screen_text(testing::x_line_row, testing::x_line_first_column,
                                       testing::message_last_column),
                  expected[kind]);
    }
}

TEST_F(ErrorReport, PutsTheSnapshotBackAndMarksTheCommandFailed) {
    dispatch_on({1, 2, 3, 4});
    calc.stack = {9, 9, 9, 9};
    calc.last_x = 9;
    calc.registers[5] = 7;
    device.add_keys("x");
    report_error(OVERFLOW);

    EXPECT_TRUE(testing::same_stack({1, 2, 3, 4}, calc.stack));
    EXPECT_EQ(calc.last_x, testing::earlier_last_x);
    EXPECT_EQ(calc.registers[5], 7);
    EXPECT_EQ(calc.error_shown, 1);
}

struct ResultCheckCase {
    const char* name;
    double value;
    std::int16_t error_shown_before;
    std::int16_t verdict;
    std::optional<ErrorKind> reported;
};

TEST_F(ErrorReport, ResultCheckReportsInfinitiesOncePerCommand) {
    const ResultCheckCase cases[] = {
        {"finite", 1e308, 0, 0, std::nullopt},
        {"largest", largest, 0, 0, std::nullopt},
        {"NaN passes", nan, 0, 0, std::nullopt},
        {"plus infinity", inf, 0, 1, OVERFLOW},
        {"minus infinity", -inf, 0, 1, UNDERFLOW},
        {"already reported", inf, 1, 1, std::nullopt},
        {"finite after a report", 1, 1, 0, std::nullopt},
    };
    for (const ResultCheckCase& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedDevice fresh("x");
        testing::attach_working_area(fresh);
        calc = testing::dispatched_on({1, 2, 3, 4});
        calc.error_shown = test.error_shown_before;

        EXPECT_EQ(check_result(test.value), test.verdict);
        EXPECT_EQ(testing::message_on_x_line(), test.reported);
        EXPECT_EQ(fresh.beeps(), test.reported ? 1u : 0u);
        EXPECT_EQ(fresh.keys_read(), test.reported ? 1u : 0u);
    }
}

TEST_F(ErrorReport, MathErrorHookReturnsTheRestoredX) {
    dispatch_on({-4, 2, 3, 4});
    calc.stack[stack_x] = 123;
    device.add_keys("x");
    MathError error{DOMAIN, "sqrt", -4, 0, nan};

    EXPECT_EQ(on_math_error(error), 1);
    EXPECT_EQ(error.result, -4);
    EXPECT_EQ(testing::message_on_x_line(), DOMAIN);
}

void store_prompt() {
    prompt_store(cycle_colours);
}

// Every error message that a command can bring up, from each place that raises it.
const FailingCommand failing_commands[] = {
    // Division by zero.
    {"divide by zero", {0, 5, 1, 2}, divide_command, DIV_BY_ZERO},
    {"divide by minus zero", {-0.0, 5, 1, 2}, divide_command, DIV_BY_ZERO},
    {"divide by NaN", {nan, 5, 1, 2}, divide_command, DIV_BY_ZERO},
    {"reciprocal of zero", {0, 5, 1, 2}, reciprocal_command, DIV_BY_ZERO},
    {"reciprocal of NaN", {nan, 5, 1, 2}, reciprocal_command, DIV_BY_ZERO},
    {"store divided by zero", {0, 5, 1, 2}, store_prompt, DIV_BY_ZERO, "/3", {0, 0, 0, 10}},
    {"store divided by NaN", {nan, 5, 1, 2}, store_prompt, DIV_BY_ZERO, "/3", {0, 0, 0, 10}},
    // Infinite results of the arithmetic.
    {"sum overflows", {1e308, 1e308, 1, 2}, add_command, OVERFLOW},
    {"difference underflows", {1e308, -1e308, 1, 2}, subtract_command, UNDERFLOW},
    {"product overflows", {1e200, 1e200, 1, 2}, multiply_command, OVERFLOW},
    {"product underflows", {1e200, -1e200, 1, 2}, multiply_command, UNDERFLOW},
    {"quotient overflows", {1e-10, 1e300, 1, 2}, divide_command, OVERFLOW},
    {"quotient underflows", {1e-10, -1e300, 1, 2}, divide_command, UNDERFLOW},
    {"reciprocal of a subnormal", {smallest_subnormal, 5, 1, 2}, reciprocal_command, OVERFLOW},
    {"reciprocal of a negative subnormal",
     {-smallest_subnormal, 5, 1, 2},
     reciprocal_command,
     UNDERFLOW},
    {"store times overflows", {1e200, 5, 1, 2}, store_prompt, OVERFLOW, "*3", {0, 0, 0, 1e200}},
    {"store minus underflows",
     {largest, 5, 1, 2},
     store_prompt,
     UNDERFLOW,
     "-3",
     {0, 0, 0, -largest}},
    {"store plus overflows",
     {largest, 5, 1, 2},
     store_prompt,
     OVERFLOW,
     "+9",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, largest}},
    {"store divided overflows", {1e-10, 5, 1, 2}, store_prompt, OVERFLOW, "/0", {1e300}},
    // Powers.
    {"square overflows", {1e160, 5, 1, 2}, square_command, OVERFLOW},
    {"square underflows", {1e-160, 5, 1, 2}, square_command, UNDERFLOW},
    {"zero to the zero", {0, 0, 1, 2}, power_command, DOMAIN},
    {"zero to a negative power", {-1, 0, 1, 2}, power_command, DOMAIN},
    {"negative base, fractional power", {0.5, -8, 1, 2}, power_command, DOMAIN},
    {"power overflows", {400, 10, 1, 2}, power_command, OVERFLOW},
    {"power underflows", {-400, 10, 1, 2}, power_command, UNDERFLOW},
    {"infinite base", {2, inf, 1, 2}, power_command, OVERFLOW},
    {"ten to 309", {309, 5, 1, 2}, ten_to_x_command, OVERFLOW},
    {"ten to -309", {-309, 5, 1, 2}, ten_to_x_command, UNDERFLOW},
    {"e to 709.79", {709.79, 5, 1, 2}, e_to_x_command, OVERFLOW},
    {"e to -708.4", {-708.4, 5, 1, 2}, e_to_x_command, UNDERFLOW},
    // Roots and logarithms.
    {"root of -4", {-4, 5, 1, 2}, square_root_command, DOMAIN},
    {"root of minus infinity", {-inf, 5, 1, 2}, square_root_command, DOMAIN},
    {"log of zero", {0, 5, 1, 2}, log_command, SING},
    {"log of -1", {-1, 5, 1, 2}, log_command, DOMAIN},
    {"log of infinity", {inf, 5, 1, 2}, log_command, OVERFLOW},
    {"ln of minus zero", {-0.0, 5, 1, 2}, ln_command, SING},
    {"ln of -1", {-1, 5, 1, 2}, ln_command, DOMAIN},
    // Trigonometry.
    {"sine of 1e18 degrees", {1e18, 5, 1, 2}, sine_command, TLOSS},
    {"cosine of -1e18 degrees", {-1e18, 5, 1, 2}, cosine_command, TLOSS},
    {"tangent of 1e18 degrees", {1e18, 5, 1, 2}, tangent_command, TLOSS},
    {"sine of infinity", {inf, 5, 1, 2}, sine_command, TLOSS},
    {"sine of NaN", {nan, 5, 1, 2}, sine_command, TLOSS},
    {"arc sine of 2", {2, 5, 1, 2}, arc_sine_command, DOMAIN},
    {"arc cosine of -1.5", {-1.5, 5, 1, 2}, arc_cosine_command, DOMAIN},
    {"arc sine of infinity", {inf, 5, 1, 2}, arc_sine_command, DOMAIN},
    // Scaled to degrees, a restored X this large would become infinite.
    {"arc sine of 1e307", {1e307, 5, 1, 2}, arc_sine_command, DOMAIN},
    {"arc cosine of the largest", {-largest, 5, 1, 2}, arc_cosine_command, DOMAIN},
    {"radians to degrees of 1e307", {1e307, 5, 1, 2}, rad_to_deg_command, OVERFLOW},
    {"radians to degrees of -1e307", {-1e307, 5, 1, 2}, rad_to_deg_command, UNDERFLOW},
    {"degrees to radians of infinity", {inf, 5, 1, 2}, deg_to_rad_command, OVERFLOW},
    // Coordinates.
    {"polar of the origin", {0, 0, 1, 2}, to_polar_command, DOMAIN},
    {"polar radius beyond the range", {largest, largest, 1, 2}, to_polar_command, OVERFLOW},
    {"polar of an infinite x", {inf, 1, 1, 2}, to_polar_command, OVERFLOW},
    {"polar of a NaN y", {1, nan, 1, 2}, to_polar_command, OVERFLOW},
    {"rectangular at 1e18 degrees", {2, 1e18, 1, 2}, to_rect_command, TLOSS},
    {"rectangular of an infinite radius", {inf, 0, 1, 2}, to_rect_command, OVERFLOW},
    {"rectangular of minus infinity", {-inf, 45, 1, 2}, to_rect_command, UNDERFLOW},
    // Factorial.
    {"factorial of 2.5", {2.5, 5, 1, 2}, factorial_command, DATA_ERROR},
    {"factorial of 1e10", {1e10, 5, 1, 2}, factorial_command, DATA_ERROR},
    {"factorial of 2^31", {2147483648.0, 5, 1, 2}, factorial_command, DATA_ERROR},
    {"factorial of 1e300", {1e300, 5, 1, 2}, factorial_command, DATA_ERROR},
    {"factorial of -1e300", {-1e300, 5, 1, 2}, factorial_command, DATA_ERROR},
    {"factorial of infinity", {inf, 5, 1, 2}, factorial_command, DATA_ERROR},
    {"factorial of minus infinity", {-inf, 5, 1, 2}, factorial_command, DATA_ERROR},
    {"factorial of NaN", {nan, 5, 1, 2}, factorial_command, DATA_ERROR},
    {"factorial of zero", {0, 5, 1, 2}, factorial_command, DOMAIN},
    {"factorial of -3", {-3, 5, 1, 2}, factorial_command, DOMAIN},
    {"factorial of -2^31", {-2147483648.0, 5, 1, 2}, factorial_command, DOMAIN},
    {"factorial of 171", {171, 5, 1, 2}, factorial_command, OVERFLOW},
    {"factorial of 2^31 - 1", {2147483647.0, 5, 1, 2}, factorial_command, OVERFLOW},
    // H.MMSS.
    {"hours of infinity", {inf, 5, 1, 2}, to_hours_command, OVERFLOW},
    {"hours of minus infinity", {-inf, 5, 1, 2}, to_hours_command, UNDERFLOW},
    {"H.MMSS of infinity", {inf, 5, 1, 2}, to_hms_command, OVERFLOW},
    {"H.MMSS sum overflows", {largest, largest, 1, 2}, hms_plus_command, OVERFLOW},
    {"H.MMSS difference underflows", {largest, -largest, 1, 2}, hms_minus_command, UNDERFLOW},
    {"H.MMSS sum with infinity", {1.3, inf, 1, 2}, hms_plus_command, OVERFLOW},
};

TEST(FailureContract, EveryFailingCommandLeavesOnlyItsMessage) {
    for (const FailingCommand& command : failing_commands) {
        for (const std::string_view acknowledgement :
             {testing::plain_acknowledgement, testing::extended_acknowledgement}) {
            SCOPED_TRACE(::testing::Message()
                         << command.name << (acknowledgement.size() == 1 ? "" : ", extended key"));
            testing::expect_failure_contract(command, acknowledgement);
        }
    }
}

} // namespace
} // namespace rpn
