// What a command computes: from the calculator's values that it reads (the stack, LASTx, the
// registers, the flags and the display settings) to the values it writes, or to the error
// that undoes it. The commands here read no key and write nothing on the screen (FIX, SCI,
// STO and RCL are given the operand that their prompt has read); the command cycle commits an
// outcome, or has the reporter show its error and puts the snapshot back.
#pragma once

#include "compute/errors.h"
#include "model/calc_state.h"

namespace rpn {

// The state as the command leaves it, or its error.
using Outcome = Result<CalcState>;

// A command without an operand, from a copy of the calculator's state.
using StateCommand = Outcome (*)(CalcState state);

// X <- x, or the error of an infinite x.
Outcome unary_result(CalcState state, double x);
// X <- the value of a checked function (or of x!), or its error. The function's own rules
// have judged the value, so it is not checked for infinity again.
Outcome function_result(CalcState state, const Result<double>& x);
// X <- x and the stack drops, or the error of an infinite x.
Outcome binary_result(CalcState state, double x);

} // namespace rpn
