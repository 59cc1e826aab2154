// The mathematical functions as the calculator uses them: each applies the calculator's
// error rules to its arguments, and on an error hands a MathError to on_math_error and
// returns the result the hook leaves in it. The commands call only these forms.
#pragma once

#include <optional>

#include "compute/errors.h"

namespace rpn::checked {

double sin(double x);
double cos(double x);
double tan(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);
double hypot(double x, double y);
double sqrt(double x);
double log(double x);
double log10(double x);
double exp(double x);
double pow(double x, double y);

// The error that x to the power y raises, if any, by the rules of pow; t = y ln|x| is
// computed in long double.
std::optional<ErrorKind> pow_error(long double x, long double y);

} // namespace rpn::checked
