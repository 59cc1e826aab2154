// Whether the terminal named by TERM can show the calculator, asked of the terminfo database
// before anything on the terminal is changed.
#pragma once

#include <string>

namespace rpn {

// Why a terminal of the type cannot show the calculator (terminfo does not know it, or it
// cannot move the cursor, as "dumb" cannot), or empty when it can. terminal_fd is the
// terminal that the type describes.
std::string terminal_type_problem(const char* type, int terminal_fd);

} // namespace rpn
