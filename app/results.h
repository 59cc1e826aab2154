// What a run prints on standard output when it ends, from the calculator as the run left it.
#pragma once

#include "app/options.h"
#include "model/calc_state.h"
#include "terminal/device.h"

#include <string>

namespace rpn {

// The text for --print, lines ending in a newline. Numbers are shown as the screen shows them
// (X with the display digits, every other number with the panels' digits, in the display
// mode), or with exact, in the shortest text that reads back to the same double. The screen
// is the one the program ended on.
std::string results_text(PrintWhat what, bool exact, const CalcState& state,
                         const ScreenImage& screen);

// X as --print x prints it, without the line's end: for --copy.
std::string x_as_printed(bool exact, const CalcState& state);

// Writes the results on standard output, flushed. A write that fails (a full disk, a closed
// pipe whose signal is ignored) is said on standard error, and the result is false.
bool write_results(std::string_view results);

} // namespace rpn
