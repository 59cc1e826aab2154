// Messages for the user's terminal that quote outside values: a TERM, a path from HOME.
#pragma once

#include <string>
#include <string_view>

namespace rpn {

// The text with every control character written as \xNN, so that a value quoted in a message
// cannot move the cursor, retitle or clear the terminal. Control characters are C0 and DEL,
// and C1 both in UTF-8 (U+0080 to U+009F) and as single bytes; any other byte that is not
// part of a UTF-8 character is escaped too. Printable UTF-8 text stays as it is.
std::string escape_control_characters(std::string_view text);

// Writes "rpncalc: " and the message, its control characters escaped, as one line on standard
// error.
void print_error(std::string_view message);

} // namespace rpn
