/*
 * Checks the two number formatters against hand-written texts and against printf's rounding.
 * format_number writes into the caller's array, in a fixed or an exponent form chosen by the mode
 * and the size of the value, and writes a fixed text of more than eleven characters once more with
 * fewer decimals. exact_number_text takes no precision and returns the shortest digits that read
 * back as the same double. The random values come from a constant seed, and both the table of
 * cases and the random comparison reuse one array for many calls, so a text that did not end
 * properly would show the rest of an older one.
 */
#include "compute/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rpn {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// Shows as +NAN; the row that copies a minus sign onto it expects -NAN, so the sign bit counts
// even here.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

using enum DisplayMode;

struct FormatCase {
    const char* name;
    double value;
    // Decimals asked for in the fixed form; the exponent form writes one more, so 9 gives the ten
    // decimals of 3.1415926536e+00. The rows include both limits of this type, so sums made with
    // it need a wider one.
    std::int16_t digits;
    DisplayMode display_mode;
    std::string expected;
};

// A fixed text longer than 11 characters is written again with digits + 11 - length decimals.
// 1234.5678 with 9 digits first takes 14, so 6 decimals remain. -1000000000 takes 21, which gives
// -1, and a negative precision means six decimals. The second text is not measured again:
// 99999.99999999 gets 5 decimals, rounds up and stays at 12 characters. Digits 41 are cut to 40
// for the first text, 42 characters for zero, but the sum still uses 41: 41 + 11 - 42 = 10.
const FormatCase format_cases[] = {
    {"zero", 0.0, 9, fix, "0.000000000"},
    {"zero is fixed in SCI", 0.0, 9, sci, "0.000000000"},
    {"zero with no digits", 0.0, 0, fix, "0"},
    {"negative zero loses a decimal to its sign", -0.0, 9, fix, "-0.00000000"},
    {"negative zero is fixed in SCI", -0.0, 9, sci, "-0.00000000"},
    {"pi", 3.14159265358979, 9, fix, "3.141592654"},
    {"pi in SCI", 3.14159265358979, 9, sci, "3.1415926536e+00"},
    {"minus pi in SCI", -3.14159265358979, 9, sci, "-3.1415926536e+00"},
    {"one in SCI", 1.0, 9, sci, "1.0000000000e+00"},
    {"eleven characters stay", 1234.5678, 9, fix, "1234.567800"},
    {"the sign counts", -1234.5678, 9, fix, "-1234.56780"},
    {"hundred", 100.0, 9, fix, "100.0000000"},
    {"eight integer digits", 12345678.0, 9, fix, "12345678.00"},
    {"eight integer digits, negative", -12345678.0, 9, fix, "-12345678.0"},
    {"ten integer digits lose every decimal", 9999999999.0, 9, fix, "9999999999"},
    {"precision below zero shows six decimals", -1000000000.0, 9, fix, "-1000000000.000000"},
    {"no further shortening after rounding up", 99999.99999999, 9, fix, "100000.00000"},
    {"rounding to eleven integer digits", 9999999999.7, 9, fix, "10000000000"},
    {"1e10 is outside the fixed range", 1e10, 9, fix, "1.0000000000e+10"},
    {"-1e10 is outside the fixed range", -1e10, 9, fix, "-1.0000000000e+10"},
    {"1e-10 is outside the fixed range", 1e-10, 9, fix, "1.0000000000e-10"},
    {"just above 1e-10 is fixed", 1.5e-10, 9, fix, "0.000000000"},
    {"just above 1e-10 in SCI", 1.5e-10, 9, sci, "1.5000000000e-10"},
    {"three-digit exponent", 1e100, 9, fix, "1.0000000000e+100"},
    {"three-digit exponent, negative", -1e100, 9, fix, "-1.0000000000e+100"},
    {"tiny", 1e-300, 9, fix, "1.0000000000e-300"},
    {"denormal", 5e-324, 9, sci, "4.9406564584e-324"},
    {"exponent form with no digits", 12345678901.0, 0, fix, "1.2e+10"},
    {"fixed form with no digits", 123.456, 0, fix, "123"},
    {"SCI with four digits", 12345.0, 4, sci, "1.23450e+04"},
    {"ten digits", 0.1, 10, fix, "0.100000000"},
    {"plus infinity", infinity, 9, fix, "+INF"},
    {"minus infinity in SCI", -infinity, 9, sci, "-INF"},
    {"infinity with no digits", infinity, 0, sci, "+INF"},
    {"not a number", not_a_number, 9, fix, "+NAN"},
    {"not a number in SCI", not_a_number, 9, sci, "+NAN"},
    {"not a number with the sign bit", std::copysign(not_a_number, -1.0), 9, fix, "-NAN"},
    // Digits from a damaged state file: a negative precision counts as 6, one above 40 as 40.
    {"digits -1, fixed", 0.0, -1, fix, "0.000000"},
    {"digits -1, exponent precision 0", 1e10, -1, fix, "1e+10"},
    {"digits -32768, fixed", 1.5, -32768, fix, "1.500000"},
    {"digits -32768, exponent", 1e10, -32768, fix, "1.000000e+10"},
    {"digits 41, second precision 10", 0.0, 41, fix, "0.0000000000"},
    {"digits 41, exponent", 1e10, 41, fix, "1." + std::string(40, '0') + "e+10"},
    {"digits 32767, fixed", 0.0, 32767, fix, "0." + std::string(40, '0')},
    {"digits 32767, longest fixed", -9999999999.9, 32767, fix,
     "-9999999999.8999996185302734375000000000000000000000"},
    {"digits 32767, exponent", -1e100, 32767, sci,
     "-1.0000000000000000159028911097599180468361e+100"},
};

TEST(NumberFormat, Cases) {
    for (const FormatCase& example : format_cases) {
        SCOPED_TRACE(example.name);
        std::array<char, number_text_size> text;
        const char* result =
            format_number(text, example.value, example.digits, example.display_mode);
        // The result points into the caller's array, so it is valid only while that array lives
        // and until the next call writes over it.
        EXPECT_EQ(result, text.data());
        EXPECT_EQ(std::string(result), example.expected);
    }
}

// The fixed text, as printf's "%.*f" writes it (std::to_chars with a precision is defined to
// write exactly that): the oracle for the fixed form's own integer arithmetic.
std::string printf_fixed(double value, int precision) {
    // The loop below asks for at most 21 characters: a sign, ten digits, the point and nine
    // decimals. std::to_chars writes no terminating zero, so the string is cut at the end pointer
    // it returns.
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, precision);
    return {text.data(), written.ptr};
}

// Every value of the fixed form, with each number of digits, shows as printf writes it:
// random magnitudes over the whole range, and values of few fraction bits, whose decimals end
// exactly halfway (0.125 with 2 digits), where the rounding goes to the even digit.
TEST(NumberFormat, FixedTextsAreWhatPrintfWrites) {
    std::mt19937_64 random(2027);
    std::vector<double> values = {0.0,   -0.0,  0.5,          1.5,           2.5,
                                  0.125, 0.375, 9999999999.5, 9999999999.99, 1e-10 * 1.0000001,
                                  0.1,   0.7,   1.005};
    for (int index = 0; index < 100'000; ++index) {
        // A fraction from 0.5 to 1 times a power of two from -33 to 34 spans about 5.8e-11 to
        // 1.7e10, slightly past both ends of the fixed range.
        const double magnitude =
            std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random),
                       std::uniform_int_distribution<int>(-33, 34)(random));
        values.push_back((random() & 1) != 0 ? -magnitude : magnitude);
        // A whole number below 1e8 divided by a power of two has a finite binary fraction: 1 over
        // 2 to the 3rd is 0.125, a tie at two digits. The number may be 0, which also yields
        // negative zeros.
        const double halves = std::ldexp(static_cast<double>(random() % 100'000'000),
                                         -std::uniform_int_distribution<int>(1, 30)(random));
        values.push_back((random() & 1) != 0 ? -halves : halves);
    }
    std::array<char, number_text_size> text;
    for (const double value : values) {
        // Both bounds belong to the exponent form, so exactly 1e10 and 1e-10 are skipped; zero of
        // either sign is kept, as it shows in the fixed form.
        if (!(std::fabs(value) < 1e10) || (value != 0.0 && std::fabs(value) <= 1e-10)) {
            continue;
        }
        for (std::int16_t digits = 0; digits <= 9; ++digits) {
            std::string expected = printf_fixed(value, digits);
            if (expected.size() > 11) {
                // The same single shortening as in format_number. The precision can reach -1, as
                // for -5e9 with 9 digits (9 + 11 - 21), and std::to_chars then writes six
                // decimals, just as printf does.
                expected = printf_fixed(value, digits + 11 - static_cast<int>(expected.size()));
            }
            ASSERT_EQ(format_number(text, value, digits, fix), expected)
                << std::hexfloat << value << " with " << digits << " digits";
        }
    }
}

TEST(NumberFormat, AnyNonZeroModeIsSci) {
    std::array<char, number_text_size> text;
    // The value -7 names no enumerator, yet it must give the exponent form, with three decimals
    // for 2 digits.
    EXPECT_STREQ(format_number(text, 2.0, 2, static_cast<DisplayMode>(-7)), "2.000e+00");
}

// The plain form runs from 1e-6 up to, but not including, 1e21. Exponents are not padded here:
// 1e-7, where format_number would write at least two exponent digits.
TEST(NumberFormat, ExactTextsArePlainWhereShort) {
    const struct {
        const char* name;
        double value;
        std::string expected;
    } cases[] = {
        {"a whole number", 100000, "100000"},
        {"the largest plain one", 1e20, "100000000000000000000"},
        {"its digits end before the zeros", 123456789012345680000.0, "123456789012345680000"},
        {"from 1e21 an exponent", 1e21, "1e+21"},
        {"digits before an exponent", -1.2e21, "-1.2e+21"},
        {"a point among the digits", 1234.5, "1234.5"},
        {"the shortest that reads back", 0.30000000000000004, "0.30000000000000004"},
        {"the smallest plain one", 1e-6, "0.000001"},
        {"zeros after the point", -1.5e-6, "-0.0000015"},
        {"below 1e-6 an exponent", 1e-7, "1e-7"},
        {"an exponent of three digits", 2.5e-300, "2.5e-300"},
        {"the smallest double", 5e-324, "5e-324"},
        {"the largest double", 1.7976931348623157e308, "1.7976931348623157e+308"},
        {"zero", 0.0, "0"},
        {"negative zero keeps its sign", -0.0, "-0"},
        {"infinity", -infinity, "-inf"},
        {"not a number", not_a_number, "nan"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(exact_number_text(test.value), test.expected);
    }
}

} // namespace
} // namespace rpn
