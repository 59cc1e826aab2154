/*
 * Encodes one code point as one to four bytes, picking the length from the largest value each
 * length can hold.
 */
#include "terminal/utf8.h"

namespace rpn {

void append_utf8(std::string& text, char32_t code_point) {
    constexpr char32_t last_one_byte = 0x7F;
    constexpr char32_t last_two_bytes = 0x7FF;
    constexpr char32_t last_three_bytes = 0xFFFF;
    const auto byte = [&text](char32_t value) { text.push_back(static_cast<char>(value)); };
    if (code_point <= last_one_byte) {
        byte(code_point);
    } else if (code_point <= last_two_bytes) {
        // The lead byte's high bits give the length: U+00B0 becomes 0xC0 | 2 = 0xC2, then 0x80 |
        // 0x30 = 0xB0.
        byte(0xC0 | code_point >> 6);
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point <= last_three_bytes) {
        byte(0xE0 | code_point >> 12);
        byte(0x80 | (code_point >> 6 & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    } else {
        byte(0xF0 | code_point >> 18);
        byte(0x80 | (code_point >> 12 & 0x3F));
        byte(0x80 | (code_point >> 6 & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    }
}

} // namespace rpn
