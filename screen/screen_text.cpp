#include "screen/screen_text.h"

#include "screen/cp437.h"

namespace rpn {

namespace {

// Every glyph of code page 437 lies below U+10000, so three bytes are the most it takes.
void append_utf8(std::string& text, char32_t code_point) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (code_point < 0x80) {
        text += byte(code_point);
    } else if (code_point < 0x800) {
        text += byte(0xC0 | (code_point >> 6));
        text += byte(0x80 | (code_point & 0x3F));
    } else {
        text += byte(0xE0 | (code_point >> 12));
        text += byte(0x80 | ((code_point >> 6) & 0x3F));
        text += byte(0x80 | (code_point & 0x3F));
    }
}

} // namespace

std::string screen_text(const ScreenImage& screen, int row, int first_column, int last_column) {
    std::string text;
    for (int column = first_column; column <= last_column; ++column) {
        append_utf8(text, cp437_to_unicode[screen.at(column, row).character]);
    }
    return text;
}

} // namespace rpn
