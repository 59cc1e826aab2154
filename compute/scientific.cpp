// The scientific commands. Angles are in degrees on the stack and in radians for the
// mathematical functions. A command's first error is its outcome: nothing after it is
// computed, so one command makes at most one report.
#include "compute/scientific.h"

#include "compute/checked_math.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace rpn {

namespace {

constexpr double degrees_to_radians = 0.017453292519943295; // π/180
constexpr double radians_to_degrees = 57.29577951308232;    // 180/π
constexpr double pi = 3.141592653589793;
constexpr double half_turn_degrees = 180;
constexpr double ten_to_x_base = 10;
constexpr int factorial_limit = 170;

constexpr double minutes_per_hour = 60;
constexpr double seconds_per_minute = 60;
// The eight decimals after the minutes are the seconds in millionths.
constexpr double millionths_of_seconds_per_hour = 3600000000;
// Seconds this close below a full minute carry into it.
constexpr double seconds_carry_margin = 0.0000015;
// H.MMSS places the minutes and the seconds at these fractions.
constexpr double minutes_scale = 100;
constexpr double seconds_scale = 10000;

// H.MMSS is read from the value's text with ten decimals: two for the minutes, the rest for
// the seconds. The buffer holds that text for any finite double: the 309 integer digits of
// the largest one, the point, the decimals and the NUL.
constexpr int hms_decimals = 10;
constexpr std::size_t minutes_digits = 2;
constexpr std::size_t largest_integer_digits = std::numeric_limits<double>::max_exponent10 + 1;
constexpr std::size_t hms_text_size = largest_integer_digits + 1 + hms_decimals + 1;

// X <- f(X in radians).
Outcome trigonometric_command(CalcState state, Result<double> (*function)(double)) {
    const Result<double> result = function(state.stack[stack_x] * degrees_to_radians);
    if (result.failed()) {
        return result.error();
    }
    return unary_result(state, result.value());
}

// X <- f(X) in degrees.
Outcome arc_command(CalcState state, Result<double> (*function)(double)) {
    const Result<double> result = function(state.stack[stack_x]);
    if (result.failed()) {
        return result.error();
    }
    return unary_result(state, result.value() * radians_to_degrees);
}

// The value of a run of decimal digits.
double digits_value(std::string_view digits) {
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// X <- Y combined with X, both read as H.MMSS and the result written back as H.MMSS, and the
// stack drops; an infinite sum or difference is the error.
template <typename Combine> Outcome hms_arithmetic_command(CalcState state, Combine combine) {
    const double hours =
        combine(hms_to_hours(state.stack[stack_y]), hms_to_hours(state.stack[stack_x]));
    if (const std::optional<ErrorKind> error = infinity_error(hours)) {
        return *error;
    }
    state.stack[stack_x] = hours_to_hms(hours);
    drop_stack(state.stack);
    return state;
}

// The value times the factor, or the value's error.
Result<double> scaled(const Result<double>& value, double factor) {
    if (value.failed()) {
        return value.error();
    }
    return value.value() * factor;
}

// The value, or its error, or the error of an infinite value.
Result<double> finite(const Result<double>& value) {
    if (value.failed()) {
        return value;
    }
    if (const std::optional<ErrorKind> error = infinity_error(value.value())) {
        return *error;
    }
    return value;
}

// X <- x, Y <- y, or the first of their errors: x's is found first.
Outcome pair_result(CalcState state, const Result<double>& x, const Result<double>& y) {
    if (x.failed()) {
        return x.error();
    }
    if (y.failed()) {
        return y.error();
    }
    state.stack[stack_x] = x.value();
    state.stack[stack_y] = y.value();
    return state;
}

} // namespace

Outcome sine_command(CalcState state) {
    return trigonometric_command(state, checked::sin);
}
Outcome cosine_command(CalcState state) {
    return trigonometric_command(state, checked::cos);
}
Outcome tangent_command(CalcState state) {
    return trigonometric_command(state, checked::tan);
}

Outcome arc_sine_command(CalcState state) {
    return arc_command(state, checked::asin);
}
Outcome arc_cosine_command(CalcState state) {
    return arc_command(state, checked::acos);
}
Outcome arc_tangent_command(CalcState state) {
    return arc_command(state, checked::atan);
}

Outcome to_hours_command(CalcState state) {
    return unary_result(state, hms_to_hours(state.stack[stack_x]));
}

Outcome to_hms_command(CalcState state) {
    return unary_result(state, hours_to_hms(state.stack[stack_x]));
}

Outcome log_command(CalcState state) {
    return function_result(state, checked::log10(state.stack[stack_x]));
}

Outcome ln_command(CalcState state) {
    return function_result(state, checked::log(state.stack[stack_x]));
}

// X <- the radius, Y <- the angle in degrees. The radius of two finite coordinates can lie
// beyond the double range; it is an error like any other infinite result, found before the
// angle is computed.
Outcome to_polar_command(CalcState state) {
    const double x = state.stack[stack_x];
    const double y = state.stack[stack_y];
    return pair_result(state, finite(checked::hypot(x, y)),
                       finite(scaled(checked::atan2(y, x), radians_to_degrees)));
}

// X <- the x coordinate, Y <- the y coordinate, each checked for infinity in that order.
Outcome to_rect_command(CalcState state) {
    const double radius = state.stack[stack_x];
    const double angle = state.stack[stack_y] * pi / half_turn_degrees;
    return pair_result(state, finite(scaled(checked::cos(angle), radius)),
                       finite(scaled(checked::sin(angle), radius)));
}

Outcome ten_to_x_command(CalcState state) {
    return function_result(state, checked::pow(ten_to_x_base, state.stack[stack_x]));
}

Outcome e_to_x_command(CalcState state) {
    return function_result(state, checked::exp(state.stack[stack_x]));
}

Outcome factorial_command(CalcState state) {
    return function_result(state, factorial(state.stack[stack_x]));
}

Outcome rad_to_deg_command(CalcState state) {
    return unary_result(state, state.stack[stack_x] * radians_to_degrees);
}

Outcome deg_to_rad_command(CalcState state) {
    return unary_result(state, state.stack[stack_x] * degrees_to_radians);
}

Outcome hms_plus_command(CalcState state) {
    return hms_arithmetic_command(state, [](double y, double x) { return y + x; });
}

Outcome hms_minus_command(CalcState state) {
    return hms_arithmetic_command(state, [](double y, double x) { return y - x; });
}

// The fields are read from the text rounded to ten decimals, so a value that a double holds
// a little below its decimal form (1.3045) reads as written. Minutes and seconds of 60 or
// more are taken as they stand. A value that is not finite has no fields: it comes back as
// it is, so that an infinity is reported by the result check and a NaN passes.
double hms_to_hours(double hms) {
    if (!std::isfinite(hms)) {
        return hms;
    }
    std::array<char, hms_text_size> buffer;
    const int length =
        std::snprintf(buffer.data(), buffer.size(), "%.*f", hms_decimals, std::fabs(hms));
    const std::string_view text(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t point = text.find('.');
    const double whole_hours = digits_value(text.substr(0, point));
    const double minutes = digits_value(text.substr(point + 1, minutes_digits));
    const double millionths_of_seconds = digits_value(text.substr(point + 1 + minutes_digits));
    double hours = whole_hours + minutes / minutes_per_hour;
    hours = hours + millionths_of_seconds / millionths_of_seconds_per_hour;
    return hms < 0 ? -hours : hours;
}

// Seconds within the carry margin below 60 carry into the minutes (leaving a tiny negative
// seconds field), and 60 minutes carry into the hours.
double hours_to_hms(double hours) {
    double whole_hours = 0;
    const double hour_fraction = std::modf(std::fabs(hours), &whole_hours);
    double whole_minutes = 0;
    const double minute_fraction = std::modf(hour_fraction * minutes_per_hour, &whole_minutes);
    double seconds = minute_fraction * seconds_per_minute;
    seconds = seconds + seconds_carry_margin;
    if (seconds >= seconds_per_minute) {
        whole_minutes = whole_minutes + 1;
        seconds = seconds - seconds_per_minute;
    }
    seconds = seconds - seconds_carry_margin;
    if (whole_minutes >= minutes_per_hour) {
        whole_hours = whole_hours + 1;
        whole_minutes = whole_minutes - minutes_per_hour;
    }
    const double hms = whole_hours + whole_minutes / minutes_scale + seconds / seconds_scale;
    return hours < 0 ? -hms : hms;
}

// Only whole numbers from 1 to 170 have a factorial in range. The range of a 32-bit integer
// is tested on the double first, so that no out-of-range value is ever converted.
Result<double> factorial(double n) {
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (!(n >= lowest && n <= highest) || static_cast<std::int32_t>(n) != n) {
        return DATA_ERROR;
    }
    if (n <= 0) {
        return DOMAIN;
    }
    if (n > factorial_limit) {
        return OVERFLOW;
    }
    double product = n;
    for (int factor = static_cast<int>(n) - 1; factor >= 1; --factor) {
        product = factor * product;
    }
    return product;
}

} // namespace rpn
