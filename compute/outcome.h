// What a command computes: from the calculator's values that it reads (the stack, LASTx, the
// registers, the flags and the display settings) to the values it writes, or to the error
// that undoes it. The commands here read no key and write nothing on the screen (the prompts
// of FIX, SCI, STO and RCL, in interact/, read their key first); the command cycle commits an
// outcome or hands its error to the reporter, which puts the snapshot back.
#pragma once

#include "compute/errors.h"
#include "model/calc_state.h"

namespace rpn {

// The state as the command leaves it, or its error.
using Outcome = Result<CalcState>;

// A command that computes, from a copy of the calculator's state.
using Computation = Outcome (*)(CalcState state);

// X <- x, or the error of an infinite x.
Outcome unary_result(CalcState state, double x);
// X <- the value of a checked function (or of x!), or its error. The function's own rules
// have judged the value, so it is not checked for infinity again.
Outcome function_result(CalcState state, const Result<double>& x);
// X <- x and the stack drops, or the error of an infinite x.
Outcome binary_result(CalcState state, double x);

} // namespace rpn
