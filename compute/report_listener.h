// Who hears of each report as it is made, before anything is shown: a front end without a
// screen learns of errors and refused keys here, and may stop the run by throwing.
#pragma once

#include "compute/errors.h"

#include <cstdint>

namespace rpn {

class ReportListener {
  public:
    virtual ~ReportListener() = default;
    virtual void error_reported(ErrorKind kind) = 0;
    virtual void key_refused(std::uint8_t key) = 0;
};

} // namespace rpn
