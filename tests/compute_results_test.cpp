// Results of the arithmetic and scientific commands, computed from the state as the command
// cycle dispatches them: bit for bit, with the stack's drop or its absence, and nothing shown.
#include "compute/arithmetic.h"
#include "compute/scientific.h"
#include "tests/compute_fixture.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <span>

namespace rpn {
namespace {

using testing::ComputeTest;

// One quiet NaN serves as input and as expected result, since same_value accepts one NaN for
// another. Tests that care about sign and payload use bit patterns instead.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();
using enum DisplayMode;

// Stacks are listed as X, Y, Z, T, so {0.2, 0.1, 7, 8} has 0.2 in X and 0.1 in Y. A command that
// combines Y with X drops the stack and leaves T doubled, {result, 7, 8, 8}; one that works on X
// alone leaves the other three where they were. Cases that name no display mode run in FIX.
struct ResultCase {
    const char* name;
    StateCommand perform;
    Stack before;
    Stack after;
    DisplayMode display_mode = fix;
};

class CommandResults : public ComputeTest {
  protected:
    // Runs each case on a newly dispatched state and looks at the returned outcome without
    // committing it, so no case depends on the one before.
    void expect_results(std::span<const ResultCase> cases) {
        for (const ResultCase& test : cases) {
            SCOPED_TRACE(test.name);
            dispatch_on(test.before);
            // This has to follow dispatch_on, which replaces the whole of calc and would discard a
            // mode set earlier.
            calc.display_mode = test.display_mode;

            const Outcome outcome = test.perform(calc);

            // A failed command ends the loop here, before outcome.value() is read, so the cases
            // after it do not run.
            ASSERT_FALSE(outcome.failed()) << "error " << outcome.error();
            EXPECT_TRUE(testing::same_stack(test.after, outcome.value().stack));
            // LASTx stays the X on which the command worked.
            EXPECT_TRUE(testing::same_value(test.before[stack_x], outcome.value().last_x));
            // Neither a beep nor a key read may happen: the commands work on the state alone, and
            // waiting for a key belongs to the caller.
            EXPECT_EQ(device.beeps(), 0u);
            EXPECT_EQ(device.keys_read(), 0u);
        }
    }
};

// Besides plain results, these cases pin down cancellation. When a sum or difference would nearly
// vanish, the operands are compared as display texts, and equal texts give exactly 0.0. So
// 0.30000000000000004 - 0.3 yields 0 instead of about 5.6e-17. Operands that add up in the same
// direction skip the comparison: 1e-20 + 1e-20 stays 2e-20 although FIX would show both alike.
TEST_F(CommandResults, Arithmetic) {
    // The display mode decides how fine the comparison is. In FIX, 123456.78899 and 123456.78901
    // both read 123456.7890 and cancel; in SCI their texts differ and the true difference, about
    // 2e-05, remains. Large values use the exponent form even in FIX: 100000000000 and
    // 100000000001 differ in the twelfth digit and give 1, while 1000000000000000 and
    // 1000000000000001 differ in the sixteenth and give 0.
    const ResultCase cases[] = {
        {"0.1 + 0.2", add_command, {0.2, 0.1, 7, 8}, {0.30000000000000004, 7, 8, 8}},
        {"Y + X cancels when X is negative",
         add_command,
         {-0.30000000000000004, 0.3, 7, 8},
         {0.0, 7, 8, 8}},
        {"Y + X cancels when Y is negative",
         add_command,
         {0.30000000000000004, -0.3, 7, 8},
         {0.0, 7, 8, 8}},
        {"operands of one sign are never compared",
         add_command,
         {1e-20, 1e-20, 7, 8},
         {2e-20, 7, 8, 8}},
        {"negative operands add", add_command, {-0.1, -0.2, 7, 8}, {-0.30000000000000004, 7, 8, 8}},
        {"a zero operand is not compared", add_command, {0.0, -0.0, 7, 8}, {0.0, 7, 8, 8}},
        {"texts apart in the tenth digit",
         add_command,
         {-1, 1.000000001, 7, 8},
         {1.000000001 - 1, 7, 8, 8}},
        {"0.30000000000000004 - 0.3 cancels",
         subtract_command,
         {0.3, 0.30000000000000004, 7, 8},
         {0.0, 7, 8, 8}},
        {"FIX sees 123456.7890 twice",
         subtract_command,
         {123456.78899, 123456.78901, 7, 8},
         {0.0, 7, 8, 8}},
        {"SCI tells the texts apart",
         subtract_command,
         {123456.78899, 123456.78901, 7, 8},
         {1.999999221879989e-05, 7, 8, 8},
         sci},
        {"large values compare in exponent form",
         subtract_command,
         {1000000000000000, 1000000000000001, 7, 8},
         {0.0, 7, 8, 8}},
        {"SCI compares small values too",
         subtract_command,
         {0.3, 0.30000000000000004, 7, 8},
         {0.0, 7, 8, 8},
         sci},
        {"exponent form sees the twelfth digit",
         subtract_command,
         {100000000000, 100000000001, 7, 8},
         {1, 7, 8, 8}},
        {"SCI sees the twelfth digit",
         subtract_command,
         {1, 1.00000000001, 7, 8},
         {1.00000000001 - 1, 7, 8, 8},
         sci},
        {"unequal texts subtract", subtract_command, {3, 5, 7, 8}, {2, 7, 8, 8}},
        {"2 x 3", multiply_command, {3, 2, 7, 8}, {6, 7, 8, 8}},
        {"a NaN product is stored", multiply_command, {0, inf, 7, 8}, {nan, 7, 8, 8}},
        {"a tiny product becomes subnormal",
         multiply_command,
         {1e-200, 1e-200, 7, 8},
         {1e-200 * 1e-200, 7, 8, 8}},
        {"7 / 2", divide_command, {2, 7, 5, 6}, {3.5, 5, 6, 6}},
        {"square of -3", square_command, {-3, 5, 6, 7}, {9, 5, 6, 7}},
        {"root of 2", square_root_command, {2, 5, 6, 7}, {1.4142135623730951, 5, 6, 7}},
        {"root of -0", square_root_command, {-0.0, 5, 6, 7}, {-0.0, 5, 6, 7}},
        {"1/4", reciprocal_command, {4, 5, 6, 7}, {0.25, 5, 6, 7}},
        {"2 to the 10th", power_command, {10, 2, 7, 8}, {1024, 7, 8, 8}},
        {"-2 cubed", power_command, {3, -2, 7, 8}, {-8, 7, 8, 8}},
        {"4 to the -1", power_command, {-1, 4, 7, 8}, {0.25, 7, 8, 8}},
        {"anything to the zero", power_command, {0, -7, 7, 8}, {1, 7, 8, 8}},
    };
    expect_results(cases);
}

// Angles are in degrees, and the expected values keep the rounding of the conversion to radians:
// the sine of 30 is 0.49999999999999994, and the tangent of 90 is a large finite number, not an
// error. The polar and rectangular conversions replace X and Y together without a drop: 3, 4
// becomes radius 5 in X and angle 53.13 in Y.
TEST_F(CommandResults, Scientific) {
    // In H.MMSS the first two decimals are minutes and the next two seconds: 1.3045 is 1 h 30 min
    // 45 s, or 1.5 + 45/3600 = 1.5125 hours. Fields above 59 are accepted, so 1.75 is 1 + 75/60 =
    // 2.25. On the way back, 0.9999999999 hours is 0.00000036 s short of an hour; seconds and
    // minutes carry to 1 h, and the small negative rest gives 0.999999999964.
    const ResultCase cases[] = {
        {"sine of 30", sine_command, {30, 5, 6, 7}, {0.49999999999999994, 5, 6, 7}},
        {"cosine of 90", cosine_command, {90, 5, 6, 7}, {6.123233995736766e-17, 5, 6, 7}},
        {"tangent of 90", tangent_command, {90, 5, 6, 7}, {1.633123935319537e16, 5, 6, 7}},
        {"sine of 5e17 is computed",
         sine_command,
         {5e17, 5, 6, 7},
         {-0.55032226308281695, 5, 6, 7}},
        {"arc sine of 1", arc_sine_command, {1, 5, 6, 7}, {90, 5, 6, 7}},
        {"arc cosine of -1", arc_cosine_command, {-1, 5, 6, 7}, {180, 5, 6, 7}},
        {"arc tangent of 1", arc_tangent_command, {1, 5, 6, 7}, {45, 5, 6, 7}},
        {"log of 100", log_command, {100, 5, 6, 7}, {2, 5, 6, 7}},
        {"ln of 1", ln_command, {1, 5, 6, 7}, {0, 5, 6, 7}},
        {"polar of 3, 4", to_polar_command, {3, 4, 6, 7}, {5, 53.13010235415598, 6, 7}},
        {"polar of -1, 0", to_polar_command, {-1, 0, 6, 7}, {1, 180, 6, 7}},
        {"rectangular of 2 at 90",
         to_rect_command,
         {2, 90, 6, 7},
         {1.2246467991473532e-16, 2, 6, 7}},
        {"ten to 2", ten_to_x_command, {2, 5, 6, 7}, {100, 5, 6, 7}},
        {"ten to -308 is subnormal",
         ten_to_x_command,
         {-308, 5, 6, 7},
         {9.9999999999999991e-309, 5, 6, 7}},
        {"e to 709.78", e_to_x_command, {709.78, 5, 6, 7}, {1.7928227943945155e+308, 5, 6, 7}},
        {"e to 0", e_to_x_command, {0, 5, 6, 7}, {1, 5, 6, 7}},
        {"5!", factorial_command, {5, 5, 6, 7}, {120, 5, 6, 7}},
        {"1!", factorial_command, {1, 5, 6, 7}, {1, 5, 6, 7}},
        {"170!", factorial_command, {170, 5, 6, 7}, {7.257415615308004e306, 5, 6, 7}},
        {"pi radians", rad_to_deg_command, {3.141592653589793, 5, 6, 7}, {180, 5, 6, 7}},
        {"180 degrees", deg_to_rad_command, {180, 5, 6, 7}, {3.141592653589793, 5, 6, 7}},
        {"hours of 1.3045", to_hours_command, {1.3045, 5, 6, 7}, {1.5125, 5, 6, 7}},
        {"hours of -1.3", to_hours_command, {-1.3, 5, 6, 7}, {-1.5, 5, 6, 7}},
        {"75 minutes are taken as they stand", to_hours_command, {1.75, 5, 6, 7}, {2.25, 5, 6, 7}},
        {"99 seconds", to_hours_command, {0.0099, 5, 6, 7}, {0.0275, 5, 6, 7}},
        {"hours of 1e34", to_hours_command, {1e34, 5, 6, 7}, {1e34, 5, 6, 7}},
        {"hours of the largest double", to_hours_command, {largest, 5, 6, 7}, {largest, 5, 6, 7}},
        {"hours of NaN", to_hours_command, {nan, 5, 6, 7}, {nan, 5, 6, 7}},
        {"H.MMSS of 1.5125", to_hms_command, {1.5125, 5, 6, 7}, {1.3045, 5, 6, 7}},
        {"H.MMSS carries seconds and minutes",
         to_hms_command,
         {0.9999999999, 5, 6, 7},
         {0.999999999964, 5, 6, 7}},
        // 1 h 29 min 59.9999995 s: the seconds carry, leaving -0.0000005 s.
        {"H.MMSS carries seconds only",
         to_hms_command,
         {1.4999999998611111, 5, 6, 7},
         {1.29999999995, 5, 6, 7}},
        {"H.MMSS of -1.5", to_hms_command, {-1.5, 5, 6, 7}, {-1.3, 5, 6, 7}},
        {"H.MMSS of NaN", to_hms_command, {nan, 5, 6, 7}, {nan, 5, 6, 7}},
        {"H.MMSS sum", hms_plus_command, {0.3030, 1.3045, 7, 8}, {2.0115, 7, 8, 8}},
        {"59 min 59 s and 1 s make an hour",
         hms_plus_command,
         {0.0001, 0.5959, 7, 8},
         {1, 7, 8, 8}},
        {"H.MMSS difference", hms_minus_command, {0.0001, 1, 7, 8}, {0.5959, 7, 8, 8}},
        {"negative H.MMSS difference", hms_minus_command, {1, 0.0001, 7, 8}, {-0.5959, 7, 8, 8}},
        {"H.MMSS sum of 1e300", hms_plus_command, {1e300, 1e300, 7, 8}, {2e300, 7, 8, 8}},
        {"H.MMSS sum with NaN", hms_plus_command, {nan, 1, 7, 8}, {nan, 7, 8, 8}},
    };
    expect_results(cases);
}

// Operands and result are held as raw bits because same_value treats all NaNs as equal and could
// not tell which operand's NaN survived.
struct NanCase {
    const char* name;
    StateCommand perform;
    std::uint64_t x;
    std::uint64_t y;
    std::uint64_t result;
};

// Bit for bit: the NaN's sign shows on the screen and its payload goes into the state file.
TEST(NanOperands, ASumKeepsXsNaNAndAProductYs) {
    constexpr std::uint64_t plus_nan = 0x7FF8000000000000;
    // The top bit makes this NaN negative and the low bits carry a payload, so it cannot be
    // confused with plus_nan.
    constexpr std::uint64_t minus_nan_with_payload = 0xFFF80000000ABCDE;
    // The highest fraction bit is clear, which marks the NaN as signalling. Arithmetic sets that
    // bit and keeps the rest, so the expected result is 0x7FF8000000000001.
    constexpr std::uint64_t signalling_nan = 0x7FF0000000000001;
    // Both operands are NaN in each case, so the result reveals which one the command prefers: X
    // for the sum, Y for the product.
    const NanCase cases[] = {
        {"sum", add_command, plus_nan, minus_nan_with_payload, plus_nan},
        {"sum of a signalling X", add_command, signalling_nan, minus_nan_with_payload,
         0x7FF8000000000001},
        {"product", multiply_command, plus_nan, minus_nan_with_payload, minus_nan_with_payload},
        {"product of a signalling Y", multiply_command, plus_nan, signalling_nan,
         0x7FF8000000000001},
    };
    for (const NanCase& test : cases) {
        SCOPED_TRACE(test.name);
        CalcState state;
        state.stack = {std::bit_cast<double>(test.x), std::bit_cast<double>(test.y), 3, 4};
        const Outcome outcome = test.perform(state);
        ASSERT_FALSE(outcome.failed());
        EXPECT_EQ(std::bit_cast<std::uint64_t>(outcome.value().stack[stack_x]), test.result);
    }
}

} // namespace
} // namespace rpn
