// The standard mathematical functions report no errors of their own, so each one is wrapped
// here: its rule below names the error that its arguments raise, and the function returns
// that error in place of the library's value. All the error rules of the calculator's
// mathematical functions are in this file and nowhere else.
//
// Zero means zero of either sign. A subnormal argument is not zero: the logarithm of 1e-310
// is about -713.8, and 1e-310 to the power -1 overflows.
#include "compute/checked_math.h"

#include <cmath>

namespace rpn::checked {

namespace {

using Rule = std::optional<ErrorKind>;

// From this magnitude on doubles lie 2 or more apart: nothing of an angle's place within a
// turn is left.
constexpr double trig_argument_limit = 9007199254740992.0; // 2^53
// exp(x) is reported from these arguments on.
constexpr double exp_overflow_argument = 709.7822265625;
constexpr double exp_underflow_argument = -708.39599609375;
// pow reports when y ln|x| reaches this magnitude.
constexpr long double pow_log_limit = 709.78125L;
// A negative base takes only whole exponents below this magnitude.
constexpr long double pow_whole_exponent_limit = 9223372036854775808.0L; // 2^63

bool is_zero(long double value) {
    return value == 0;
}
bool is_inf_or_nan(long double value) {
    return !std::isfinite(value);
}

// sin, cos, tan: every digit of an argument of 2^53 or more, or of a non-finite one, is lost.
Rule trig_error(double x) {
    if (!(std::fabs(x) < trig_argument_limit)) {
        return TLOSS;
    }
    return std::nullopt;
}

// asin, acos: defined from -1 to 1.
Rule arc_sine_cosine_error(double x) {
    if (std::fabs(x) > 1) {
        return DOMAIN;
    }
    return std::nullopt;
}

// atan2(y, x): no angle for the origin, nor for two arguments that are both infinite or NaN.
Rule atan2_error(double y, double x) {
    if ((is_zero(y) && is_zero(x)) || (is_inf_or_nan(y) && is_inf_or_nan(x))) {
        return DOMAIN;
    }
    return std::nullopt;
}

// hypot: finite arguments never report.
Rule hypot_error(double x, double y) {
    if (is_inf_or_nan(x) || is_inf_or_nan(y)) {
        return OVERFLOW;
    }
    return std::nullopt;
}

// sqrt: a zero, -0 included, is its own root.
Rule sqrt_error(double x) {
    if (x < 0) {
        return DOMAIN;
    }
    return std::nullopt;
}

// log, log10.
Rule log_error(double x) {
    if (is_zero(x)) {
        return SING;
    }
    if (x < 0) {
        return DOMAIN;
    }
    if (std::isinf(x)) {
        return OVERFLOW;
    }
    return std::nullopt;
}

// exp.
Rule exp_error(double x) {
    if (x >= exp_overflow_argument) {
        return OVERFLOW;
    }
    if (x <= exp_underflow_argument) {
        return UNDERFLOW;
    }
    return std::nullopt;
}

// The error when there is one; otherwise the library's value stands.
Result<double> settle(Rule error, double value) {
    if (error) {
        return *error;
    }
    return value;
}

} // namespace

// x to the power y; the rules are tried in this order and the first that applies decides.
std::optional<ErrorKind> pow_error(long double x, long double y) {
    if (is_zero(x)) {
        if (y > 0) {
            return std::nullopt;
        }
        return DOMAIN;
    }
    if (is_inf_or_nan(x)) {
        if (y < 0) {
            return UNDERFLOW;
        }
        return OVERFLOW;
    }
    if (is_zero(y)) {
        return std::nullopt;
    }
    if (is_inf_or_nan(y)) {
        return OVERFLOW;
    }
    if (x < 0 && (std::trunc(y) != y || std::fabs(y) >= pow_whole_exponent_limit)) {
        return DOMAIN;
    }
    const long double log_of_result = y * std::log(std::fabs(x));
    if (log_of_result >= pow_log_limit) {
        return OVERFLOW;
    }
    if (log_of_result <= -pow_log_limit) {
        return UNDERFLOW;
    }
    return std::nullopt;
}

Result<double> sin(double x) {
    return settle(trig_error(x), std::sin(x));
}
Result<double> cos(double x) {
    return settle(trig_error(x), std::cos(x));
}
Result<double> tan(double x) {
    return settle(trig_error(x), std::tan(x));
}
Result<double> asin(double x) {
    return settle(arc_sine_cosine_error(x), std::asin(x));
}
Result<double> acos(double x) {
    return settle(arc_sine_cosine_error(x), std::acos(x));
}
// atan is defined everywhere and never reports.
Result<double> atan(double x) {
    return std::atan(x);
}

Result<double> atan2(double y, double x) {
    return settle(atan2_error(y, x), std::atan2(y, x));
}

Result<double> hypot(double x, double y) {
    return settle(hypot_error(x, y), std::hypot(x, y));
}

Result<double> sqrt(double x) {
    return settle(sqrt_error(x), std::sqrt(x));
}
Result<double> log(double x) {
    return settle(log_error(x), std::log(x));
}
Result<double> log10(double x) {
    return settle(log_error(x), std::log10(x));
}
Result<double> exp(double x) {
    return settle(exp_error(x), std::exp(x));
}

Result<double> pow(double x, double y) {
    return settle(pow_error(x, y), std::pow(x, y));
}

} // namespace rpn::checked
