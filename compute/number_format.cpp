#include "compute/number_format.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace rpn {

namespace {

// Magnitudes strictly between these two are shown in the fixed form in FIX mode.
constexpr double fixed_form_upper_limit = 1e10;
constexpr double fixed_form_lower_limit = 1e-10;

// A fixed text longer than this loses decimals, once.
constexpr int fixed_text_length_limit = 11;

// A damaged state file can bring any digit count; these bounds keep every text within the
// buffer. A negative precision takes the default of formatted output.
constexpr int max_precision = 40;
constexpr int negative_precision_default = 6;

int bounded_precision(int precision) {
    if (precision < 0) {
        return negative_precision_default;
    }
    return std::min(precision, max_precision);
}

// Zero always takes the fixed form; in SCI mode nothing else does. (NaN and the infinities
// have texts of their own.)
bool takes_fixed_form(double value, DisplayMode mode) {
    if (value == 0.0) {
        return true;
    }
    const double magnitude = std::fabs(value);
    return mode == DisplayMode::fix && magnitude > fixed_form_lower_limit &&
           magnitude < fixed_form_upper_limit;
}

// Writes the text that printf's conversion of the form ("%.*f", "%.*e") gives in the C locale:
// std::to_chars with a precision is defined to write exactly that, in a fraction of the time.
// Returns the length of the text; the bounded precision keeps every text within the buffer.
int convert(std::span<char, number_text_size> buffer, double value, std::chars_format form,
            int precision) {
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size() - 1, value,
                                       form, bounded_precision(precision));
    assert(written.ec == std::errc{});
    *written.ptr = '\0';
    return static_cast<int>(written.ptr - buffer.data());
}

// Up to this many decimals, and below fixed_form_upper_limit, the fixed text is made by
// integer arithmetic: the value times ten to the precision fits in 64 bits.
constexpr int most_exact_decimals = 9;
constexpr std::array<std::uint64_t, most_exact_decimals + 1> powers_of_ten{
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};
constexpr int mantissa_bits = std::numeric_limits<double>::digits;
// Of the binary point in the 128-bit product: beyond it, the value is far below the fixed form.
constexpr int most_fraction_bits = 120;

// |value| times ten to the precision, rounded half to even as to_chars rounds the exact binary
// value, for a value below fixed_form_upper_limit with 0 to 9 decimals: |value| = m / 2^shift
// exactly, and m * 10^precision is formed and rounded in 128 bits. None for any other value or
// precision.
std::optional<std::uint64_t> scaled_and_rounded(double value, int precision) {
    if (precision < 0 || precision > most_exact_decimals ||
        !(std::fabs(value) < fixed_form_upper_limit)) {
        return std::nullopt;
    }
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, mantissa_bits));
    // At least 20, as the value is below 2^34.
    const int shift = mantissa_bits - exponent;
    if (shift > most_fraction_bits) {
        return std::nullopt;
    }
    const auto scaled = static_cast<unsigned __int128>(mantissa) *
                        powers_of_ten[static_cast<std::size_t>(precision)];
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    const unsigned __int128 rest = scaled & ((half << 1) - 1);
    auto rounded = static_cast<std::uint64_t>(scaled >> shift);
    if (rest > half || (rest == half && (rounded & 1) != 0)) {
        ++rounded;
    }
    return rounded;
}

// The fixed text of a value whose magnitude times ten to the precision rounds to the integer
// given: its digits, with zeros in front until one stands before the point ("5" with 2
// decimals is 0.05), and the point put in. Returns the length of the text.
int write_fixed(std::span<char, number_text_size> buffer, bool negative, std::uint64_t rounded,
                int precision) {
    std::array<char, most_exact_decimals + 1 + std::numeric_limits<std::uint64_t>::digits10 + 1>
        digits{};
    char* digits_begin = digits.data() + most_exact_decimals + 1;
    char* const digits_end =
        std::to_chars(digits_begin, digits.data() + digits.size(), rounded).ptr;
    while (digits_end - digits_begin < precision + 1) {
        *--digits_begin = '0';
    }
    char* out = buffer.data();
    if (negative) {
        *out++ = '-';
    }
    const char* const point = digits_end - precision;
    out = std::copy(static_cast<const char*>(digits_begin), point, out);
    if (precision > 0) {
        *out++ = '.';
        out = std::copy(point, static_cast<const char*>(digits_end), out);
    }
    *out = '\0';
    return static_cast<int>(out - buffer.data());
}

// Returns the length of the text. Only for values of the fixed form, whose texts fit.
int convert_fixed(std::span<char, number_text_size> buffer, double value, int precision) {
    // to_chars' general algorithm costs ten times the integers' way, and a -k run with a tape
    // writes X on every line.
    if (const std::optional<std::uint64_t> rounded = scaled_and_rounded(value, precision)) {
        return write_fixed(buffer, std::signbit(value), *rounded, precision);
    }
    return convert(buffer, value, std::chars_format::fixed, precision);
}

void convert_exponent(std::span<char, number_text_size> buffer, double value, int precision) {
    convert(buffer, value, std::chars_format::scientific, precision);
}

// "+INF", "-INF", "+NAN" or "-NAN" by the sign bit, whatever the form and the digits.
std::string_view non_finite_text(double value) {
    if (std::isinf(value)) {
        return std::signbit(value) ? "-INF" : "+INF";
    }
    return std::signbit(value) ? "-NAN" : "+NAN";
}

// The exponents of the first digit between which ECMAScript writes a number without one.
constexpr int plain_exponent_below = 21;
constexpr int plain_exponent_from = -6;

// The shortest digits that read back to the value, and the power of ten of the first one.
struct ShortestDigits {
    std::string digits;
    int exponent;
};

ShortestDigits shortest_digits(double magnitude) {
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::scientific);
    const std::string_view text(buffer.data(), written.ptr);
    const std::size_t exponent_at = text.find('e');
    std::string digits(text.substr(0, exponent_at));
    std::erase(digits, '.');
    return {digits, std::atoi(text.data() + exponent_at + 1)};
}

// The digits laid out by ECMAScript's rule, point or exponent as the magnitude asks.
std::string ecmascript_layout(const ShortestDigits& shortest) {
    const std::string& digits = shortest.digits;
    const int count = static_cast<int>(digits.size());
    const int point = shortest.exponent + 1; // digits before the point
    if (shortest.exponent < plain_exponent_from || shortest.exponent >= plain_exponent_below) {
        const std::string fraction = count > 1 ? "." + digits.substr(1) : "";
        return digits.substr(0, 1) + fraction + (shortest.exponent < 0 ? "e-" : "e+") +
               std::to_string(std::abs(shortest.exponent));
    }
    if (point >= count) {
        return digits + std::string(static_cast<std::size_t>(point - count), '0');
    }
    if (point > 0) {
        return digits.substr(0, point) + "." + digits.substr(point);
    }
    return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
}

} // namespace

std::string exact_number_text(double value) {
    if (!std::isfinite(value) || value == 0) {
        std::array<char, 8> buffer{};
        const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        return std::string(buffer.data(), written.ptr);
    }
    return (std::signbit(value) ? "-" : "") + ecmascript_layout(shortest_digits(std::fabs(value)));
}

char* format_number(std::span<char, number_text_size> buffer, double value, std::int16_t digits,
                    DisplayMode mode) {
    if (!std::isfinite(value)) {
        const std::string_view text = non_finite_text(value);
        *std::copy(text.begin(), text.end(), buffer.begin()) = '\0';
        return buffer.data();
    }
    if (!takes_fixed_form(value, mode)) {
        convert_exponent(buffer, value, digits + 1);
        return buffer.data();
    }
    const int length = convert_fixed(buffer, value, digits);
    if (length > fixed_text_length_limit) {
        // One second conversion only: rounding may still add an integer digit.
        convert_fixed(buffer, value, digits + fixed_text_length_limit - length);
    }
    return buffer.data();
}

} // namespace rpn
