// The mathematical functions as the calculator uses them: each applies the calculator's
// error rules to its arguments and returns the library's value or the error. The commands
// call only these forms.
#pragma once

#include "compute/errors.h"

#include <optional>

namespace rpn::checked {

Result<double> sin(double x);
Result<double> cos(double x);
Result<double> tan(double x);
Result<double> asin(double x);
Result<double> acos(double x);
Result<double> atan(double x);
Result<double> atan2(double y, double x);
Result<double> hypot(double x, double y);
Result<double> sqrt(double x);
Result<double> log(double x);
Result<double> log10(double x);
Result<double> exp(double x);
Result<double> pow(double x, double y);

// The error that x to the power y raises, if any, by the rules of pow; t = y ln|x| is
// computed in long double.
std::optional<ErrorKind> pow_error(long double x, long double y);

} // namespace rpn::checked
