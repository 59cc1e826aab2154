// Who hears of the command cycles as the program runs them, after each has committed its
// state: a record of the calculation (the tape) learns here where a run starts and what each
// command left. The errors and the keys reach it as they reach everyone: through the report
// listener and the device.
#pragma once

#include "model/calc_state.h"

namespace rpn {

class CycleListener {
  public:
    virtual ~CycleListener() = default;
    // The state that the run starts from, loaded or zeros, before the first entry.
    virtual void run_started(const CalcState& state) = 0;
    // A cycle that ran to its end (the next cycle follows, or the program has ended through its
    // exit routine), with the state as it committed it.
    virtual void cycle_completed(const CalcState& state) = 0;
};

} // namespace rpn
