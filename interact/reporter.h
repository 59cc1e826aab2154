// The one reporter: every error and every refused key reaches the user here, and only here.
// An error report shows the kind's message on the X line, beeps, waits for the key that
// acknowledges it and puts back the stack and LASTx from before; a refused key beeps.
#pragma once

#include "compute/errors.h"
#include "model/calc_state.h"

#include <cstdint>

namespace rpn {

// Hears of each report as it is made, before anything is shown: a front end without a screen
// learns of errors and refused keys here, and may stop the run by throwing.
class ReportListener {
  public:
    virtual ~ReportListener() = default;
    virtual void error_reported(ErrorKind kind) = 0;
    virtual void key_refused(std::uint8_t key) = 0;
};

// Makes the listener the one that hears of reports from now on; none with nullptr.
void listen_to_reports(ReportListener* listener);

// Reports the error: the message in yellow on the X line, the beep, one key read (an
// extended key whole) with the cursor hidden, then stack <- stack_before, last_x <-
// saved_last_x and error_shown <- 1.
void report_error(ErrorKind kind, const Stack& stack_before);

// The beep for a key that the entry line does not take.
void refuse_key(std::uint8_t key);

} // namespace rpn
