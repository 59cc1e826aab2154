// The error rules of the mathematical functions: the pure rule of pow, and each checked
// function on both sides of its limits, returning its error as a value.
#include "compute/checked_math.h"
#include "tests/compute_fixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace rpn {
namespace {

using testing::same_value;

// The long double infinity and NaN go into the table of the pow rule, whose fields are long
// double; infinity and not_a_number are their double counterparts for the checked functions.
constexpr long double inf = std::numeric_limits<long double>::infinity();
constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double largest = std::numeric_limits<double>::max();
// Powers of two are exact in floating point, so no rounding blurs the limit: -1 to the 2^62
// passes, and 2^63, one past the largest signed 64-bit integer, is refused.
constexpr long double two_to_62 = 4611686018427387904.0L;
constexpr long double two_to_63 = 9223372036854775808.0L;
// Below the smallest normal double, about 2.2e-308, yet not zero: a check that took it for zero
// would report DOMAIN for its power -1 instead of OVERFLOW.
constexpr double subnormal = 1e-310;

// One pair of arguments and the verdict expected of the rule. No result is held, as pow_error
// judges x and y without handing back a power; nullopt means the pair is accepted.
struct PowRuleCase {
    const char* name;
    long double x;
    long double y;
    std::optional<ErrorKind> error;
};

// The limit on y ln|x| can refuse a power that a double could hold: 2 to the 1023.997 gives
// 709.7806 and passes, 2 to the 1023.998 gives 709.7813 and is OVERFLOW, though the result is
// still below 2^1024. The subnormal base to the -1 gives about 713.8, past the same limit. Rows
// that meet two rules pin their order, so moving a check changes their verdict.
TEST(PowRule, RulesApplyInTheirOrder) {
    const PowRuleCase cases[] = {
        // A zero base.
        {"zero to a positive power", 0, 2, std::nullopt},
        {"minus zero to an odd power", -0.0L, 3, std::nullopt},
        {"zero to the zero", 0, 0, DOMAIN},
        {"zero to minus zero", 0, -0.0L, DOMAIN},
        {"zero to a negative power", 0, -1, DOMAIN},
        {"zero before an infinite power", 0, inf, std::nullopt},
        {"zero to a NaN power", 0, nan, DOMAIN},
        // A base that is not finite, before a zero power gives 1.
        {"infinity to the zero", inf, 0, OVERFLOW},
        {"infinity to a negative power", inf, -1, UNDERFLOW},
        {"minus infinity squared", -inf, 2, OVERFLOW},
        {"NaN base", nan, 2, OVERFLOW},
        {"NaN base, negative power", nan, -2, UNDERFLOW},
        // A zero power, before the power's own checks.
        {"anything to the zero", 5, 0, std::nullopt},
        {"negative base to the zero", -5, 0, std::nullopt},
        {"subnormal base to the zero", subnormal, 0, std::nullopt},
        // A power that is not finite.
        {"infinite power", 5, inf, OVERFLOW},
        {"minus infinite power", 0.5L, -inf, OVERFLOW},
        {"NaN power", 5, nan, OVERFLOW},
        // A negative base takes whole powers below 2^63 only.
        {"negative base, fractional power", -8, 0.5L, DOMAIN},
        {"negative base, odd power", -2, 3, std::nullopt},
        {"negative base, power 2^63", -1, two_to_63, DOMAIN},
        {"negative base, power 2^62", -1, two_to_62, std::nullopt},
        {"negative base, power -2^63", -1, -two_to_63, DOMAIN},
        // y ln|x| against 709.78125, whatever the result's own range.
        {"ten to 308", 10, 308, std::nullopt},
        {"ten to 309", 10, 309, OVERFLOW},
        {"ten to -308, a subnormal", 10, -308, std::nullopt},
        {"ten to -309", 10, -309, UNDERFLOW},
        {"just below the limit", 2, 1023.997L, std::nullopt},
        {"finite but past the limit", 2, 1023.998L, OVERFLOW},
        {"just above the lower limit", 2, -1023.997L, std::nullopt},
        {"past the lower limit", 2, -1023.998L, UNDERFLOW},
        {"square of 1e160", 1e160L, 2, OVERFLOW},
        {"square of 1e-160", 1e-160L, 2, UNDERFLOW},
        {"subnormal base is not zero", subnormal, -1, OVERFLOW},
        {"one to a huge power", 1, 1e300L, std::nullopt},
    };
    for (const PowRuleCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Compared as optionals, so an error where nullopt is expected fails as surely as a wrong
        // kind.
        EXPECT_EQ(checked::pow_error(test.x, test.y), test.error);
    }
}

// The call is wrapped so that functions of one and of two arguments share a table. It runs in the
// loop, once the session exists, while the expected value is worked out when the table is built.
struct CheckedCase {
    const char* name;
    std::function<Result<double>()> call;
    std::optional<ErrorKind> error;
    double value; // the result without an error
};

TEST(CheckedMath, FunctionsReportOnlyBeyondTheirLimits) {
    // At this size the sine already reports TLOSS. Doubles just below 2^53 are 1 apart, so
    // below_big is 9007199254740991, the nearest argument that must still pass.
    const double big = 9007199254740992.0; // 2^53
    const double below_big = std::nextafter(big, 0);
    // Both limits are themselves errors; the neighbouring double on the side of zero passes. They
    // lie slightly inside the range of normal doubles, whose exponents of e end near 709.7827 and
    // -708.3964, so e to either limit would still be representable.
    const double exp_high = 709.7822265625;
    const double exp_low = -708.39599609375;
    // Where an error is expected the value is not compared, so those rows hold 0. Lambdas that use
    // the locals above capture them by value; the namespace constants need no capture.
    const CheckedCase cases[] = {
        {"sine just below 2^53", [=] { return checked::sin(below_big); }, std::nullopt,
         std::sin(below_big)},
        {"sine of 2^53", [=] { return checked::sin(big); }, TLOSS, 0},
        {"cosine of -2^53", [=] { return checked::cos(-big); }, TLOSS, 0},
        {"tangent of NaN", [] { return checked::tan(not_a_number); }, TLOSS, 0},
        {"arc sine of 1", [] { return checked::asin(1); }, std::nullopt, std::asin(1.0)},
        {"arc cosine of -1", [] { return checked::acos(-1); }, std::nullopt, std::acos(-1.0)},
        {"arc sine past 1", [] { return checked::asin(std::nextafter(1.0, 2)); }, DOMAIN, 0},
        {"arc tangent of infinity", [] { return checked::atan(infinity); }, std::nullopt,
         std::atan(infinity)},
        {"atan2 of the origin", [] { return checked::atan2(0, 0); }, DOMAIN, 0},
        {"atan2 of minus zeros", [] { return checked::atan2(-0.0, -0.0); }, DOMAIN, 0},
        {"atan2 of a subnormal", [] { return checked::atan2(subnormal, 0); }, std::nullopt,
         std::atan2(subnormal, 0.0)},
        {"atan2 of one infinity", [] { return checked::atan2(infinity, 1); }, std::nullopt,
         std::atan2(infinity, 1.0)},
        {"atan2 of two infinities", [] { return checked::atan2(infinity, -infinity); }, DOMAIN, 0},
        {"atan2 of infinity and NaN", [] { return checked::atan2(not_a_number, infinity); }, DOMAIN,
         0},
        // Finite arguments never report, even where the radius is beyond the range.
        {"hypot of the largest values", [] { return checked::hypot(largest, largest); },
         std::nullopt, infinity},
        {"hypot of an infinity", [] { return checked::hypot(1, -infinity); }, OVERFLOW, 0},
        {"hypot of a NaN", [] { return checked::hypot(not_a_number, 1); }, OVERFLOW, 0},
        {"root of minus zero", [] { return checked::sqrt(-0.0); }, std::nullopt, -0.0},
        {"root of a negative subnormal", [] { return checked::sqrt(-subnormal); }, DOMAIN, 0},
        {"root of NaN", [] { return checked::sqrt(not_a_number); }, std::nullopt, not_a_number},
        {"ln of a subnormal", [] { return checked::log(subnormal); }, std::nullopt,
         std::log(subnormal)},
        {"ln of zero", [] { return checked::log(0); }, SING, 0},
        {"log of minus zero", [] { return checked::log10(-0.0); }, SING, 0},
        {"log of -1e-300", [] { return checked::log10(-1e-300); }, DOMAIN, 0},
        {"ln of infinity", [] { return checked::log(infinity); }, OVERFLOW, 0},
        {"log of 1000", [] { return checked::log10(1000); }, std::nullopt, 3},
        {"e to 709.78", [] { return checked::exp(709.78); }, std::nullopt, 1.7928227943945155e+308},
        {"e just below the upper limit", [=] { return checked::exp(std::nextafter(exp_high, 0)); },
         std::nullopt, std::exp(std::nextafter(exp_high, 0))},
        {"e to the upper limit", [=] { return checked::exp(exp_high); }, OVERFLOW, 0},
        {"e just above the lower limit", [=] { return checked::exp(std::nextafter(exp_low, 0)); },
         std::nullopt, std::exp(std::nextafter(exp_low, 0))},
        {"e to the lower limit", [=] { return checked::exp(exp_low); }, UNDERFLOW, 0},
        {"e to infinity", [] { return checked::exp(infinity); }, OVERFLOW, 0},
        {"pow squares exactly", [] { return checked::pow(1.1, 2); }, std::nullopt, 1.1 * 1.1},
        {"pow of a negative base", [] { return checked::pow(-2, 3); }, std::nullopt, -8},
        {"pow of a zero base", [] { return checked::pow(0, 0); }, DOMAIN, 0},
    };
    for (const CheckedCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A new device for each row starts the key and beep counts afresh. Its one key is there to
        // be taken if a function should wait for an acknowledgement, which keys_read would then
        // betray.
        ScriptedDevice device("x");
        // Built on the device, so it is declared after it and destroyed before it.
        Session session(device);
        testing::attach_working_area(session);

        const Result<double> result = test.call();

        if (test.error) {
            // ASSERT leaves the test at once, so error() is not asked of a result that holds a
            // value; the same goes for value() below.
            ASSERT_TRUE(result.failed());
            EXPECT_EQ(result.error(), *test.error);
        } else {
            ASSERT_FALSE(result.failed());
            // A plain == would fail the root of NaN, whose expected value is NaN, as NaN is
            // unequal even to itself.
            EXPECT_TRUE(same_value(test.value, result.value()));
        }
        // An error is a value: nothing is shown and no key is read.
        EXPECT_EQ(testing::message_on_x_line(session.console), std::nullopt);
        EXPECT_EQ(device.keys_read(), 0u);
        EXPECT_EQ(device.beeps(), 0u);
    }
}

} // namespace
} // namespace rpn
