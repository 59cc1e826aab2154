// The stack commands, which move values and never fail.
#pragma once

#include "compute/outcome.h"

namespace rpn {

// X <- 0, the cleared entry.
Outcome clear_x_command(CalcState state);
Outcome change_sign_command(CalcState state);
Outcome swap_xy_command(CalcState state);
Outcome last_x_command(CalcState state);
Outcome enter_command(CalcState state);
Outcome roll_down_command(CalcState state);
Outcome roll_up_command(CalcState state);
Outcome pi_command(CalcState state);
// Changes nothing: the cycle runs the exit routine after it.
Outcome exit_command(CalcState state);

} // namespace rpn
