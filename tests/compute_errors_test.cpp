// The error report, the infinity check, and the failure contract of every failing command.
#include "compute/errors.h"
#include "console/console.h"
#include "interact/command_cycle.h"
#include "interact/reporter.h"
#include "tests/compute_fixture.h"
#include "tests/failure_contract.h"
#include "tests/same_state.h"
#include "tests/screen_text.h"
#include "view/session.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace rpn {
namespace {

using testing::ComputeTest;
using testing::FailingCommand;

// Serves both as an operand, to test how commands treat an infinite X or Y, and as a value given
// straight to infinity_error.
constexpr double inf = std::numeric_limits<double>::infinity();
// Commands differ in the message they give for NaN: division reports DIV_BY_ZERO, sine TLOSS and
// factorial DATA_ERROR.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double largest = std::numeric_limits<double>::max();
// About 4.9e-324. Its reciprocal, about 2e323, is beyond the range of a double, so 1/x overflows
// although X is not zero.
constexpr double smallest_subnormal = std::numeric_limits<double>::denorm_min();

// Adds nothing to ComputeTest and only groups the report tests under their own name. Each test
// starts with a new device, session and calculator, with the working area attached.
class ErrorReport : public ComputeTest {};

TEST_F(ErrorReport, ShowsTheMessageInYellowOverTheEntryFieldKeepingTheBackground) {
    // The acknowledging key has to be queued before the report, because the message waits for one.
    device.add_keys("x");
    console.set_text_attribute(0x47); // grey on red: the report must keep the red
    // Moves the cursor away from the X line, so the report has to find the message's place by
    // itself.
    console.move_cursor(1, 1);
    report_error(session, SING);

    // The message is still on the screen when report_error returns, so it can be read here. One
    // column more on each side shows that the fourteen characters do not spill over.
    EXPECT_EQ(testing::screen_text(console, testing::x_line_row, testing::message_first_column - 1,
                                   testing::message_last_column + 1),
              " SINGULARITY... ");
    for (int column = testing::message_first_column; column <= testing::message_last_column;
         ++column) {
        // The high digit of the attribute is the background and the low one the text colour: 0x47
        // becomes 0x4E, with the red 4 kept and the grey 7 replaced by yellow.
        EXPECT_EQ(console.screen().at(column, testing::x_line_row).attribute, 0x4E);
    }
}

// The reports follow one another on the same screen, so the padding matters: the three spaces
// after "OVERFLOW..." must wipe out the end of the "SINGULARITY..." shown before it.
TEST_F(ErrorReport, EveryKindShowsItsOwnFourteenCharacterMessage) {
    const char* const expected[] = {
        "DATA ERROR... ", "OUT OF RANGE..", "SINGULARITY...", "OVERFLOW...   ",
        "UNDERFLOW...  ", "TLOSS...      ", "PLOSS...      ", "DIV BY ZERO...",
    };
    // The number of the kind is the index into the expected texts, so they must stand in the order
    // of ErrorKind, one for each kind. A new kind needs its text added there.
    for (int kind = 0; kind < error_kind_count; ++kind) {
        SCOPED_TRACE(expected[kind]);
        device.add_keys("x");
        report_error(session, static_cast<ErrorKind>(kind));
        EXPECT_EQ(testing::screen_text(console, testing::x_line_row, testing::message_first_column,
                                       testing::message_last_column),
                  expected[kind]);
    }
}

TEST_F(ErrorReport, PutsTheStackAndLastXBackAndMarksTheCommandFailed) {
    // Takes the snapshot of 1, 2, 3, 4 and records 42 as the earlier LASTx. The lines below then
    // change the calculator as a half-finished command might.
    dispatch_on({1, 2, 3, 4});
    calc.stack = {9, 9, 9, 9};
    calc.last_x = 9;
    calc.registers[5] = 7;
    calc.display_digits = 2;
    calc.display_mode = DisplayMode::sci;
    calc.digit_lift = 0;
    calc.recall_lift = 0;
    calc.command_code = SWAP_XY;
    // Copied after the changes, so what is not overwritten below must survive: register 5, the
    // display setting, both lift flags and the command code. A failure puts back only the stack
    // and LASTx and sets error_shown.
    CalcState expected = calc;
    expected.stack = {5, 6, 7, 8};
    expected.last_x = testing::earlier_last_x;
    expected.error_shown = 1;
    device.add_keys("x");

    report_error(session, OVERFLOW);
    // The stack passed in differs from the one dispatched, which shows that the argument is what
    // gets restored. LASTx comes from the value recorded at dispatch.
    put_back_snapshot(calc, {5, 6, 7, 8});

    testing::expect_same_state(expected, calc);
}

// Tells whoever listens of each report before it is shown.
class RecordingListener final : public ReportListener {
  public:
    // Keeps a reference to the console, which must outlive the listener.
    explicit RecordingListener(Console& console) : console_(console) {}
    // Looks at the X line at the moment of the call. This is how the test learns the order: a
    // message already standing there would be noted as true.
    RunGoesOn error_reported(ErrorKind kind) override {
        errors.push_back(kind);
        shown_before.push_back(testing::message_on_x_line(console_).has_value());
        return RunGoesOn::yes;
    }
    // Notes the reason together with the key, so the test can check that the two arrive paired and
    // in order.
    RunGoesOn key_unused(UnusedKey why, std::uint8_t key) override {
        unused.emplace_back(why, key);
        return RunGoesOn::yes;
    }

    std::vector<ErrorKind> errors;
    std::vector<bool> shown_before;
    std::vector<std::pair<UnusedKey, std::uint8_t>> unused;

  private:
    Console& console_;
};

TEST_F(ErrorReport, AListenerHearsOfEachReportBeforeItIsShown) {
    RecordingListener listener(console);
    // The session holds a plain pointer to a local object, so it has to be cleared before the
    // listener goes out of scope. The session belongs to the fixture and lives longer.
    session.report_listener = &listener;
    // Two keys for the two errors. The reports of unused keys in between wait for none.
    device.add_keys("xy");
    report_error(session, TLOSS);
    report_unused_key(session, UnusedKey::refused, 'q');
    report_unused_key(session, UnusedKey::passed_over, 'z');
    report_unused_key(session, UnusedKey::field_full, '7');
    session.report_listener = nullptr;
    // Reported with no listener set: it still shows and beeps but must not appear in the
    // listener's record.
    report_error(session, SING);

    EXPECT_EQ(listener.errors, std::vector<ErrorKind>{TLOSS});
    // One entry, false: the X line held no message yet when the listener heard of TLOSS.
    EXPECT_EQ(listener.shown_before, std::vector<bool>{false});
    const std::vector<std::pair<UnusedKey, std::uint8_t>> unused = {
        {UnusedKey::refused, 'q'}, {UnusedKey::passed_over, 'z'}, {UnusedKey::field_full, '7'}};
    EXPECT_EQ(listener.unused, unused);
    // A key passed over and a digit dropped stay silent: the beeps are those of the two errors
    // and the refusal.
    EXPECT_EQ(device.beeps(), 3u);
}

// A value and the error it must give, empty where the value passes.
struct InfinityCase {
    const char* name;
    double value;
    std::optional<ErrorKind> error;
};

// The sign picks the kind: plus infinity is OVERFLOW and minus infinity UNDERFLOW. Zero and NaN
// pass, so this check does not notice a result that has shrunk towards zero. The UNDERFLOW
// expected for 1e-160 squared has to come from elsewhere.
TEST(InfinityError, OnlyInfinitiesAreErrors) {
    const InfinityCase cases[] = {
        {"finite", 1e308, std::nullopt},     {"largest", largest, std::nullopt},
        {"NaN passes", nan, std::nullopt},   {"plus infinity", inf, OVERFLOW},
        {"minus infinity", -inf, UNDERFLOW}, {"zero", 0.0, std::nullopt},
    };
    for (const InfinityCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(infinity_error(test.value), test.error);
    }
}

// Every error message that a command can bring up, from each place that raises it.
const FailingCommand failing_commands[] = {
    // Division by zero.
    {"divide by zero", {0, 5, 1, 2}, DIVIDE, DIV_BY_ZERO},
    {"divide by minus zero", {-0.0, 5, 1, 2}, DIVIDE, DIV_BY_ZERO},
    {"divide by NaN", {nan, 5, 1, 2}, DIVIDE, DIV_BY_ZERO},
    {"reciprocal of zero", {0, 5, 1, 2}, RECIPROCAL, DIV_BY_ZERO},
    {"reciprocal of NaN", {nan, 5, 1, 2}, RECIPROCAL, DIV_BY_ZERO},
    {"store divided by zero", {0, 5, 1, 2}, STO, DIV_BY_ZERO, "/3", {0, 0, 0, 10}},
    {"store divided by NaN", {nan, 5, 1, 2}, STO, DIV_BY_ZERO, "/3", {0, 0, 0, 10}},
    // Infinite results of the arithmetic.
    {"sum overflows", {1e308, 1e308, 1, 2}, ADD, OVERFLOW},
    {"difference underflows", {1e308, -1e308, 1, 2}, SUBTRACT, UNDERFLOW},
    {"product overflows", {1e200, 1e200, 1, 2}, MULTIPLY, OVERFLOW},
    {"product underflows", {1e200, -1e200, 1, 2}, MULTIPLY, UNDERFLOW},
    {"quotient overflows", {1e-10, 1e300, 1, 2}, DIVIDE, OVERFLOW},
    {"quotient underflows", {1e-10, -1e300, 1, 2}, DIVIDE, UNDERFLOW},
    {"reciprocal of a subnormal", {smallest_subnormal, 5, 1, 2}, RECIPROCAL, OVERFLOW},
    {"reciprocal of a negative subnormal", {-smallest_subnormal, 5, 1, 2}, RECIPROCAL, UNDERFLOW},
    {"store times overflows", {1e200, 5, 1, 2}, STO, OVERFLOW, "*3", {0, 0, 0, 1e200}},
    {"store minus underflows", {largest, 5, 1, 2}, STO, UNDERFLOW, "-3", {0, 0, 0, -largest}},
    {"store plus overflows",
     {largest, 5, 1, 2},
     STO,
     OVERFLOW,
     "+9",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, largest}},
    {"store divided overflows", {1e-10, 5, 1, 2}, STO, OVERFLOW, "/0", {1e300}},
    // Powers.
    {"square overflows", {1e160, 5, 1, 2}, SQUARE, OVERFLOW},
    {"square underflows", {1e-160, 5, 1, 2}, SQUARE, UNDERFLOW},
    {"zero to the zero", {0, 0, 1, 2}, POWER, DOMAIN},
    {"zero to a negative power", {-1, 0, 1, 2}, POWER, DOMAIN},
    {"negative base, fractional power", {0.5, -8, 1, 2}, POWER, DOMAIN},
    {"power overflows", {400, 10, 1, 2}, POWER, OVERFLOW},
    {"power underflows", {-400, 10, 1, 2}, POWER, UNDERFLOW},
    {"infinite base", {2, inf, 1, 2}, POWER, OVERFLOW},
    {"ten to 309", {309, 5, 1, 2}, TEN_TO_X, OVERFLOW},
    {"ten to -309", {-309, 5, 1, 2}, TEN_TO_X, UNDERFLOW},
    {"e to 709.79", {709.79, 5, 1, 2}, E_TO_X, OVERFLOW},
    {"e to -708.4", {-708.4, 5, 1, 2}, E_TO_X, UNDERFLOW},
    // Roots and logarithms.
    {"root of -4", {-4, 5, 1, 2}, SQUARE_ROOT, DOMAIN},
    {"root of minus infinity", {-inf, 5, 1, 2}, SQUARE_ROOT, DOMAIN},
    {"log of zero", {0, 5, 1, 2}, LOG, SING},
    {"log of -1", {-1, 5, 1, 2}, LOG, DOMAIN},
    {"log of infinity", {inf, 5, 1, 2}, LOG, OVERFLOW},
    {"ln of minus zero", {-0.0, 5, 1, 2}, LN, SING},
    {"ln of -1", {-1, 5, 1, 2}, LN, DOMAIN},
    // Trigonometry.
    {"sine of 1e18 degrees", {1e18, 5, 1, 2}, SINE, TLOSS},
    {"cosine of -1e18 degrees", {-1e18, 5, 1, 2}, COSINE, TLOSS},
    {"tangent of 1e18 degrees", {1e18, 5, 1, 2}, TANGENT, TLOSS},
    {"sine of infinity", {inf, 5, 1, 2}, SINE, TLOSS},
    {"sine of NaN", {nan, 5, 1, 2}, SINE, TLOSS},
    {"arc sine of 2", {2, 5, 1, 2}, ARC_SINE, DOMAIN},
    {"arc cosine of -1.5", {-1.5, 5, 1, 2}, ARC_COSINE, DOMAIN},
    {"arc sine of infinity", {inf, 5, 1, 2}, ARC_SINE, DOMAIN},
    // Scaled to degrees, a restored X this large would become infinite.
    {"arc sine of 1e307", {1e307, 5, 1, 2}, ARC_SINE, DOMAIN},
    {"arc cosine of the largest", {-largest, 5, 1, 2}, ARC_COSINE, DOMAIN},
    {"radians to degrees of 1e307", {1e307, 5, 1, 2}, RAD_TO_DEG, OVERFLOW},
    {"radians to degrees of -1e307", {-1e307, 5, 1, 2}, RAD_TO_DEG, UNDERFLOW},
    {"degrees to radians of infinity", {inf, 5, 1, 2}, DEG_TO_RAD, OVERFLOW},
    // Coordinates.
    {"polar of the origin", {0, 0, 1, 2}, TO_POLAR, DOMAIN},
    {"polar radius beyond the range", {largest, largest, 1, 2}, TO_POLAR, OVERFLOW},
    {"polar of an infinite x", {inf, 1, 1, 2}, TO_POLAR, OVERFLOW},
    {"polar of a NaN y", {1, nan, 1, 2}, TO_POLAR, OVERFLOW},
    {"rectangular at 1e18 degrees", {2, 1e18, 1, 2}, TO_RECT, TLOSS},
    {"rectangular of an infinite radius", {inf, 0, 1, 2}, TO_RECT, OVERFLOW},
    {"rectangular of minus infinity", {-inf, 45, 1, 2}, TO_RECT, UNDERFLOW},
    // Factorial.
    {"factorial of 2.5", {2.5, 5, 1, 2}, FACTORIAL, DATA_ERROR},
    {"factorial of 1e10", {1e10, 5, 1, 2}, FACTORIAL, DATA_ERROR},
    {"factorial of 2^31", {2147483648.0, 5, 1, 2}, FACTORIAL, DATA_ERROR},
    {"factorial of 1e300", {1e300, 5, 1, 2}, FACTORIAL, DATA_ERROR},
    {"factorial of -1e300", {-1e300, 5, 1, 2}, FACTORIAL, DATA_ERROR},
    {"factorial of infinity", {inf, 5, 1, 2}, FACTORIAL, DATA_ERROR},
    {"factorial of minus infinity", {-inf, 5, 1, 2}, FACTORIAL, DATA_ERROR},
    {"factorial of NaN", {nan, 5, 1, 2}, FACTORIAL, DATA_ERROR},
    {"factorial of zero", {0, 5, 1, 2}, FACTORIAL, DOMAIN},
    {"factorial of -3", {-3, 5, 1, 2}, FACTORIAL, DOMAIN},
    {"factorial of -2^31", {-2147483648.0, 5, 1, 2}, FACTORIAL, DOMAIN},
    {"factorial of 171", {171, 5, 1, 2}, FACTORIAL, OVERFLOW},
    {"factorial of 2^31 - 1", {2147483647.0, 5, 1, 2}, FACTORIAL, OVERFLOW},
    // H.MMSS.
    {"hours of infinity", {inf, 5, 1, 2}, TO_HOURS, OVERFLOW},
    {"hours of minus infinity", {-inf, 5, 1, 2}, TO_HOURS, UNDERFLOW},
    {"H.MMSS of infinity", {inf, 5, 1, 2}, TO_HMS, OVERFLOW},
    {"H.MMSS sum overflows", {largest, largest, 1, 2}, HMS_PLUS, OVERFLOW},
    {"H.MMSS difference underflows", {largest, -largest, 1, 2}, HMS_MINUS, UNDERFLOW},
    {"H.MMSS sum with infinity", {1.3, inf, 1, 2}, HMS_PLUS, OVERFLOW},
};

// Each row gives the stack with X first, the command, its error and, for STO, the keys for the
// prompt and the registers. "/0" with X 1e-10 divides 1e300 in register 0 and would give 1e310, so
// it overflows. The factorial rows mark the edges of a 32-bit integer: 2147483647 is OVERFLOW but
// 2147483648 is DATA_ERROR, and -2147483648 is still DOMAIN.
TEST(FailureContract, EveryFailingCommandLeavesOnlyItsMessage) {
    for (const FailingCommand& command : failing_commands) {
        // Both kinds of key are tried on each command, since an extended key leaves a second code
        // behind if only its first is taken.
        for (const std::string_view acknowledgement :
             {testing::plain_acknowledgement, testing::extended_acknowledgement}) {
            // Names the row in a failure's output. The plain acknowledgement is a single code, so
            // its size tells the two runs apart.
            SCOPED_TRACE(::testing::Message()
                         << command.name << (acknowledgement.size() == 1 ? "" : ", extended key"));
            testing::expect_failure_contract(command, acknowledgement);
        }
    }
}

} // namespace
} // namespace rpn
