#include "terminal/utf8.h"

namespace rpn {

void append_utf8(std::string& text, char32_t character) {
    constexpr char32_t last_one_byte = 0x7F;
    constexpr char32_t last_two_bytes = 0x7FF;
    constexpr char32_t last_three_bytes = 0xFFFF;
    const auto byte = [&text](char32_t value) { text.push_back(static_cast<char>(value)); };
    if (character <= last_one_byte) {
        byte(character);
    } else if (character <= last_two_bytes) {
        byte(0xC0 | character >> 6);
        byte(0x80 | (character & 0x3F));
    } else if (character <= last_three_bytes) {
        byte(0xE0 | character >> 12);
        byte(0x80 | (character >> 6 & 0x3F));
        byte(0x80 | (character & 0x3F));
    } else {
        byte(0xF0 | character >> 18);
        byte(0x80 | (character >> 12 & 0x3F));
        byte(0x80 | (character >> 6 & 0x3F));
        byte(0x80 | (character & 0x3F));
    }
}

} // namespace rpn
