// The scientific commands: trigonometry in degrees, logarithms, powers, factorial,
// coordinate and angle conversions, and H.MMSS conversion and arithmetic.
#pragma once

#include <cstdint>

namespace rpn {

void sine_command();
void cosine_command();
void tangent_command();
void arc_sine_command();
void arc_cosine_command();
void arc_tangent_command();
void to_hours_command();
void to_hms_command();
void log_command();
void ln_command();
void to_polar_command();
void to_rect_command();
void ten_to_x_command();
void e_to_x_command();
void factorial_command();
void rad_to_deg_command();
void deg_to_rad_command();
void hms_plus_command();
void hms_minus_command();

// A time in H.MMSS form as decimal hours.
double hms_to_hours(double hms);
// Decimal hours as H.MMSS.
double hours_to_hms(double hours);
// n! into result; returns 1, or 0 when it has reported an error.
std::int16_t factorial(double n, double& result);

} // namespace rpn
