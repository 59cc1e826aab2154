// Reading the emulated screen in tests: rows as UTF-8 text (through the code page 437
// glyphs) and attributes.
#pragma once

#include "screen/device.h"

#include <string>

namespace rpn::testing {

// Columns first to last (1-based, inclusive) of a screen row as UTF-8.
std::string screen_text(const ScreenImage& screen, int row, int first_column = 1,
                        int last_column = screen_columns);

// The text of the console's current screen, same columns.
std::string screen_text(int row, int first_column = 1, int last_column = screen_columns);

} // namespace rpn::testing
