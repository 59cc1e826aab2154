#include "compute/number_format.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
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

// Returns the length of the text. Only for values of the fixed form, whose texts fit.
int convert_fixed(std::span<char, number_text_size> buffer, double value, int precision) {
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
