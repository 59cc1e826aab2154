// The one reporter: every error and every refused key reaches the user here, and only here.
// An error report shows the kind's message on the X line, beeps, waits for the key that
// acknowledges it and puts back the stack and LASTx from before; a refused key beeps. The
// session's report listener, if any, hears of both first.
#pragma once

#include "compute/errors.h"
#include "model/calc_state.h"

#include <cstdint>

namespace rpn {

// Reports the error: the message in yellow on the X line, the beep, one key read (an
// extended key whole) with the cursor hidden, then stack <- stack_before, last_x <-
// saved_last_x and error_shown <- 1.
void report_error(ErrorKind kind, const Stack& stack_before);

// The beep for a key that the entry line does not take.
void refuse_key(std::uint8_t key);

} // namespace rpn
