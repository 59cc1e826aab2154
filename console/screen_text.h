// The emulated screen as UTF-8 text, through the code page 437 glyphs: for the screen that a
// run prints, and for tests that read it.
#pragma once

#include "terminal/device.h"

#include <string>

namespace rpn {

// Columns first to last (1-based, inclusive) of a screen row as UTF-8.
std::string screen_text(const ScreenImage& screen, int row, int first_column = 1,
                        int last_column = screen_columns);

} // namespace rpn
