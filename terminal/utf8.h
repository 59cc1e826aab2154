// Text in UTF-8, for the screen's glyphs as text and for pasted keys.
#pragma once

#include <string>

namespace rpn {

// Appends the code point's UTF-8 bytes.
void append_utf8(std::string& text, char32_t code_point);

} // namespace rpn
