// The end of a run, the same for the full screen and for a run without a screen: what --print
// asks for, X on the clipboard with --copy, and what kept the state from being saved.
#pragma once

#include "app/options.h"
#include "app/tape.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "terminal/device.h"

#include <optional>

namespace rpn {

// Once the calculator has ended, with the terminal given back if it had one: prints what
// --print asks for on standard output, or where it asks for nothing print_unasked (X without a
// screen, nothing on the full screen), puts X on the clipboard with --copy, then says the state
// file's problems on standard error, and last how many lines the tape lost, if any. The screen
// is the one the program ended on. Returns the exit status: 0, or 1 when the results could not
// be written, the state could not be kept or tape lines were lost.
int end_run(const Options& options, std::optional<PrintWhat> print_unasked, const CalcState& state,
            const ScreenImage& screen, const StateFile& state_file, const TapeFile* tape = nullptr);

// Says on standard error how many lines the tape lost and why: whether none was lost.
bool say_lost_tape_lines(const TapeFile* tape);

} // namespace rpn
