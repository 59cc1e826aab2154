// Who hears of each report as it is made, before anything is shown: a front end without a
// screen learns of errors and of the keys that go unused here, and may stop the run.
#pragma once

#include "compute/errors.h"

#include <cstdint>

namespace rpn {

// Whether the run goes on after a report, or stops where it is: nothing more is shown, read,
// committed or saved.
enum class RunGoesOn : std::uint8_t { yes, no };

// Why a key goes unused: refused where the calculator takes no such key at that moment (the
// screen beeps), passed over where a prompt waits for a key of its set, or dropped where a
// digit finds its number's field full (both silent on the screen).
enum class UnusedKey : std::uint8_t { refused, passed_over, field_full };

class ReportListener {
  public:
    virtual ~ReportListener() = default;
    virtual RunGoesOn error_reported(ErrorKind kind) = 0;
    virtual RunGoesOn key_unused(UnusedKey why, std::uint8_t key) = 0;
};

} // namespace rpn
