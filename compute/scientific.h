// The scientific commands: trigonometry in degrees, logarithms, powers, factorial,
// coordinate and angle conversions, and H.MMSS conversion and arithmetic.
#pragma once

#include "compute/outcome.h"

namespace rpn {

Outcome sine_command(CalcState state);
Outcome cosine_command(CalcState state);
Outcome tangent_command(CalcState state);
Outcome arc_sine_command(CalcState state);
Outcome arc_cosine_command(CalcState state);
Outcome arc_tangent_command(CalcState state);
Outcome to_hours_command(CalcState state);
Outcome to_hms_command(CalcState state);
Outcome log_command(CalcState state);
Outcome ln_command(CalcState state);
Outcome to_polar_command(CalcState state);
Outcome to_rect_command(CalcState state);
Outcome ten_to_x_command(CalcState state);
Outcome e_to_x_command(CalcState state);
Outcome factorial_command(CalcState state);
Outcome rad_to_deg_command(CalcState state);
Outcome deg_to_rad_command(CalcState state);
Outcome hms_plus_command(CalcState state);
Outcome hms_minus_command(CalcState state);

// A time in H.MMSS form as decimal hours.
double hms_to_hours(double hms);
// Decimal hours as H.MMSS.
double hours_to_hms(double hours);
// n!, or the error of an n that has no factorial in range.
Result<double> factorial(double n);

} // namespace rpn
