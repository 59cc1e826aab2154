// The key language written: key bytes as words of the text form of keys, which the reader
// (language/key_text.h) types back as the same keys. A record of typed keys (the tape) is so a
// text of keys itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rpn {

// Whether the text form can write the key: a printable ASCII character, Enter, Backspace or
// Esc. The others (blanks, other control bytes, bytes outside ASCII, the 0 of an extended
// key) have no text.
bool is_writable_key(std::uint8_t key);

// Appends the text of the keys of one command, which must all be writable, and none a "#" at
// the start. The text is one word, with a blank after a "<" before a letter (which would begin
// a key's name), and before the last key where the word would read as a number (SCI's "E" and
// its digit after a mantissa: "664E 6") or spell a key's name ("b s"); after a "<", at a
// prompt and after a refused key at a new entry a blank types nothing.
// Where the text before it leaves no number being typed, the reader types exactly the keys,
// provided that they leave no number under way either: their last key is a command's, or a
// prompt's answer.
void append_key_text(std::string& text, std::string_view keys);

} // namespace rpn
