// Reading a console's current screen in tests: rows as UTF-8 text.
#pragma once

#include "console/console.h"
#include "console/screen_text.h"
#include "terminal/device.h"

#include <string>

namespace rpn::testing {

using rpn::screen_text;

// Columns first to last (1-based, inclusive) of a row of the console's current screen.
std::string screen_text(Console& console, int row, int first_column = 1,
                        int last_column = screen_columns);

} // namespace rpn::testing
