/*
 * Lets tests read rows straight from a Console, using its current screen.
 */
#include "tests/screen_text.h"

namespace rpn::testing {

std::string screen_text(Console& console, int row, int first_column, int last_column) {
    return rpn::screen_text(console.screen(), row, first_column, last_column);
}

} // namespace rpn::testing
