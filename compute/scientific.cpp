// The scientific commands. Angles are in degrees on the stack and in radians for the
// mathematical functions. A function that fails has already reported and put the snapshot
// back, and returns the restored X; commands that go on computing after it test error_shown.
#include "compute/scientific.h"

#include "compute/checked_math.h"
#include "compute/errors.h"
#include "model/calc_state.h"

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

double& x_value() {
    return calc.stack[stack_x];
}
double& y_value() {
    return calc.stack[stack_y];
}

// X <- f(X in radians).
void trigonometric_command(double (*function)(double)) {
    double& x = x_value();
    x = function(x * degrees_to_radians);
    check_result(x);
}

// X <- f(X) in degrees. After a failure the function has returned the restored X, which the
// scaling to degrees has changed; scaling it back would leave it one rounding off (3.972095555
// comes back as 3.9720955550000006) or infinite, so X is taken from the snapshot as it stands.
void arc_command(double (*function)(double)) {
    double& x = x_value();
    x = function(x) * radians_to_degrees;
    if (calc.error_shown != 0) {
        x = calc.saved_stack[stack_x];
    }
    check_result(x);
}

// The value of a run of decimal digits.
double digits_value(std::string_view digits) {
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// X <- Y combined with X, both read as H.MMSS and the result written back as H.MMSS; the
// stack drops unless the sum or difference was reported.
template <typename Combine> void hms_arithmetic_command(Combine combine) {
    double& x = x_value();
    double& y = y_value();
    x = hms_to_hours(x);
    y = hms_to_hours(y);
    x = combine(y, x);
    if (check_result(x) != 0) {
        return;
    }
    x = hours_to_hms(x);
    drop_stack();
}

} // namespace

void sine_command() {
    trigonometric_command(checked::sin);
}
void cosine_command() {
    trigonometric_command(checked::cos);
}
void tangent_command() {
    trigonometric_command(checked::tan);
}

void arc_sine_command() {
    arc_command(checked::asin);
}
void arc_cosine_command() {
    arc_command(checked::acos);
}
void arc_tangent_command() {
    arc_command(checked::atan);
}

void to_hours_command() {
    double& x = x_value();
    x = hms_to_hours(x);
    check_result(x);
}

void to_hms_command() {
    double& x = x_value();
    x = hours_to_hms(x);
    check_result(x);
}

void log_command() {
    double& x = x_value();
    x = checked::log10(x);
}

void ln_command() {
    double& x = x_value();
    x = checked::log(x);
}

// The radius of two finite coordinates can lie beyond the double range; it is reported like
// any other infinite result before the angle is computed.
void to_polar_command() {
    const double x = calc.saved_stack[stack_x];
    const double y = calc.saved_stack[stack_y];
    x_value() = checked::hypot(x, y);
    check_result(x_value());
    if (calc.error_shown == 0) {
        // A failed atan2 returns the restored X, whose sign differs from Y's for zeros of
        // opposite signs; Y keeps its restored value then.
        const double angle = checked::atan2(y, x) * radians_to_degrees;
        if (calc.error_shown == 0) {
            y_value() = angle;
        }
    }
    check_result(y_value());
}

void to_rect_command() {
    const double radius = calc.saved_stack[stack_x];
    const double angle = calc.saved_stack[stack_y] * pi / half_turn_degrees;
    const double cosine = checked::cos(angle);
    if (calc.error_shown != 0) {
        return;
    }
    x_value() = cosine * x_value();
    if (check_result(x_value()) != 0) {
        return;
    }
    y_value() = checked::sin(angle) * radius;
    check_result(y_value());
}

void ten_to_x_command() {
    x_value() = checked::pow(ten_to_x_base, calc.saved_stack[stack_x]);
}

void e_to_x_command() {
    x_value() = checked::exp(calc.saved_stack[stack_x]);
}

void factorial_command() {
    double result = 0;
    if (factorial(x_value(), result) != 0) {
        x_value() = result;
    } else {
        calc.last_x = calc.saved_last_x;
    }
}

void rad_to_deg_command() {
    double& x = x_value();
    x = x * radians_to_degrees;
    check_result(x);
}

void deg_to_rad_command() {
    double& x = x_value();
    x = x * degrees_to_radians;
    check_result(x);
}

void hms_plus_command() {
    hms_arithmetic_command([](double y, double x) { return y + x; });
}

void hms_minus_command() {
    hms_arithmetic_command([](double y, double x) { return y - x; });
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
std::int16_t factorial(double n, double& result) {
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (!(n >= lowest && n <= highest) || static_cast<std::int32_t>(n) != n) {
        report_error(DATA_ERROR);
        return 0;
    }
    if (n <= 0) {
        report_error(DOMAIN);
        return 0;
    }
    if (n > factorial_limit) {
        report_error(OVERFLOW);
        return 0;
    }
    double product = n;
    for (int factor = static_cast<int>(n) - 1; factor >= 1; --factor) {
        product = factor * product;
    }
    result = product;
    return 1;
}

} // namespace rpn
