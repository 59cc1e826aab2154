/*
 * Encodes code points as UTF-8 and measures the character that begins a text: the lead byte gives
 * the length, then the second byte's range and the form of the rest are checked, so a malformed or
 * cut-off sequence gives 0.
 */
#include "model/utf8.h"

namespace rpn {

void append_utf8(std::string& text, char32_t code_point) {
    constexpr char32_t last_one_byte = 0x7F;
    constexpr char32_t last_two_bytes = 0x7FF;
    constexpr char32_t last_three_bytes = 0xFFFF;
    const auto byte = [&text](char32_t value) { text.push_back(static_cast<char>(value)); };
    if (code_point <= last_one_byte) {
        byte(code_point);
    } else if (code_point <= last_two_bytes) {
        byte(0xC0 | code_point >> 6);
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point <= last_three_bytes) {
        // U+20AC becomes E2 82 AC: its top 4 bits, then two groups of 6.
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

std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0x80 to 0xBF only continue a character; 0xC0 and 0xC1 could begin only overlong forms of
    // ASCII.
    if (lead < 0xC2) {
        return 0;
    }
    if (lead <= 0xDF) {
        return 2;
    }
    if (lead <= 0xEF) {
        return 3;
    }
    return lead <= 0xF4 ? 4 : 0;
}

bool utf8_second_byte_fits(unsigned char lead, unsigned char second) {
    // E0 A0 80 is U+0800, the first to need three bytes; ED 9F BF is U+D7FF, the last before the
    // surrogates.
    const unsigned char lowest_second = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char highest_second = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    return second >= lowest_second && second <= highest_second;
}

std::size_t utf8_character_length(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto byte = [text](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const std::size_t length = utf8_length(byte(0));
    // The size is tested before byte(1) is read, which a lead at the text's end lacks.
    if (length == 0 || length > text.size() ||
        (length > 1 && !utf8_second_byte_fits(byte(0), byte(1)))) {
        return 0;
    }
    for (std::size_t index = 1; index < length; ++index) {
        if (!is_utf8_continuation(text[index])) {
            return 0;
        }
    }
    return length;
}

} // namespace rpn
