// The arithmetic commands: + - * / x^2 sqrt 1/x y^x.
#pragma once

#include "compute/outcome.h"

namespace rpn {

Outcome add_command(CalcState state);
Outcome subtract_command(CalcState state);
Outcome multiply_command(CalcState state);
Outcome divide_command(CalcState state);
Outcome square_command(CalcState state);
Outcome square_root_command(CalcState state);
Outcome reciprocal_command(CalcState state);
Outcome power_command(CalcState state);

} // namespace rpn
