// How code-page-437 characters are shown where the locale cannot show their Unicode glyphs:
// box characters as the terminal's line drawing (curses' alternate character set), every
// other byte as a readable ASCII character, never as a garbled byte.
#pragma once

#include <cstdint>

namespace rpn {

struct FallbackGlyph {
    bool line_drawing; // character is an ACS letter (ACS_VLINE is 'x'), else plain ASCII
    char character;
    friend bool operator==(const FallbackGlyph&, const FallbackGlyph&) = default;
};

FallbackGlyph fallback_glyph(std::uint8_t cp437);

} // namespace rpn
