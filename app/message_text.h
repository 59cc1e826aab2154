// Messages for the user's terminal that quote outside values: a TERM, a path from HOME, the
// words of a text of keys. A message stays short whatever it quotes.
#pragma once

#include "language/key_text.h"

#include <string>
#include <string_view>

namespace rpn {

// The text with every control character written as \xNN, so that a value quoted in a message
// cannot move the cursor, retitle or clear the terminal. Control characters are C0 and DEL,
// and C1 both in UTF-8 (U+0080 to U+009F) and as single bytes; any other byte that is not
// part of a UTF-8 character is escaped too. Printable UTF-8 text stays as it is.
std::string escape_control_characters(std::string_view text);

// The text in single quotes, cut to its first 39 characters and "…" where it has more than 40,
// so that a long word makes no long message.
std::string quoted_word(std::string_view text);

// One character in single quotes, with its code point where it is not printable ASCII,
// "'×' (U+00D7)", so that a character that looks like another, or shows as nothing, is still
// named. A byte that begins no UTF-8 character is named as the byte: "byte 0xC3".
std::string named_character(std::string_view character);

// Where in a text of keys a part of a word stands, for a message: "line 3, column 5: 'i' in
// 'sin'", or the word alone where the part is all of it. A part that is one character not in
// printable ASCII is named as a character.
std::string place_in_text(TextPlace place, std::string_view part, std::string_view word);

// Writes "rpncalc: " and the message, its control characters escaped, as one line on standard
// error.
void print_error(std::string_view message);

} // namespace rpn
