// The one reporter: every error and every unused key reaches the user here, and only here.
// An error report shows the kind's message on the X line, beeps and waits for the key that
// acknowledges it; a refused key beeps; a key that a prompt passes over, or a digit that a full
// field drops, shows nothing. The reporter only shows: the cycle puts the snapshot back. The
// session's report listener, if any, hears of each first and may stop the run.
#pragma once

#include "compute/errors.h"
#include "view/report_listener.h"
#include "view/session.h"

#include <cstdint>

namespace rpn {

// Reports the error: the message in yellow on the X line, the beep, what is left of the paste
// being typed dropped, one key read (an extended key whole; a paste's first key is put back,
// for the paste to type) with the cursor hidden, then the cursor shown again. No when the
// listener stops the run (nothing is shown then) or the keys end before the acknowledgement.
RunGoesOn report_error(Session& session, ErrorKind kind);

// Tells the listener of a key that goes unused, then beeps for a refused one unless the
// listener stops the run; the screen passes over the others silently.
RunGoesOn report_unused_key(Session& session, UnusedKey why, std::uint8_t key);

} // namespace rpn
