// Whether the terminal named by TERM can show the calculator, asked of the terminfo database
// before anything on the terminal is changed.
#pragma once

#include <string>

namespace rpn {

// Why the terminal, of the type given, cannot show the calculator (terminfo does not know the
// type, it cannot move the cursor, as "dumb" cannot, or its size is more than curses can hold
// or should take memory for), or empty when it can. terminal_fd is the terminal that the type
// describes.
std::string terminal_type_problem(const char* type, int terminal_fd);

// The terminal's size for messages, columns by rows, with LINES and COLUMNS named when they
// set it.
std::string terminal_size_text(int row_count, int column_count);

} // namespace rpn
