// Text in UTF-8: the screen's glyphs as text, the key decoder's input, the text form of keys
// and the messages that quote it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rpn {

// Appends the code point's UTF-8 bytes.
void append_utf8(std::string& text, char32_t code_point);

// Whether the byte goes on a character that an earlier byte began (10xxxxxx).
constexpr bool is_utf8_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the character that the lead byte begins; 0 for a byte that begins none.
std::size_t utf8_length(unsigned char lead);

// Whether the second byte may follow the lead: its range is narrower after some leads, so that
// there is no overlong form, no surrogate and nothing beyond U+10FFFF.
bool utf8_second_byte_fits(unsigned char lead, unsigned char second);

// The bytes of the well-formed character at the start of the text: 1 for ASCII, 2 to 4 for a
// UTF-8 sequence, 0 when the text begins with no whole character.
std::size_t utf8_character_length(std::string_view text);

} // namespace rpn
