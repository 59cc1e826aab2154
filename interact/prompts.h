// The prompts of FIX, SCI, STO and RCL: each reads the digit (and for STO the operation) that
// its command needs and returns the command's outcome. Esc at a prompt ends the program.
#pragma once

#include "compute/outcome.h"

namespace rpn {

Outcome prompt_fix(CalcState state);
Outcome prompt_sci(CalcState state);
Outcome prompt_store(CalcState state);
Outcome prompt_recall(CalcState state);

} // namespace rpn
