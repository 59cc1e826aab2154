#include "tests/screen_text.h"

#include "screen/console.h"

namespace rpn::testing {

std::string screen_text(int row, int first_column, int last_column) {
    return rpn::screen_text(console_screen(), row, first_column, last_column);
}

} // namespace rpn::testing
