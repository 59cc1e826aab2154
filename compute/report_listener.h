// Who hears of each report as it is made, before anything is shown: a front end without a
// screen learns of errors, refused keys and the keys that a prompt passes over here, and may
// stop the run.
#pragma once

#include "compute/errors.h"

#include <cstdint>

namespace rpn {

// Whether the run goes on after a report, or stops where it is: nothing more is shown, read,
// committed or saved.
enum class RunGoesOn : std::uint8_t { yes, no };

class ReportListener {
  public:
    virtual ~ReportListener() = default;
    virtual RunGoesOn error_reported(ErrorKind kind) = 0;
    virtual RunGoesOn key_refused(std::uint8_t key) = 0;
    // A key outside a prompt's set, which the prompt passes over without a sound.
    virtual RunGoesOn key_passed_over(std::uint8_t key) = 0;
};

} // namespace rpn
