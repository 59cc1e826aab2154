#include "app/message_text.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace rpn {

namespace {

constexpr std::uint8_t first_printable = 0x20;
constexpr std::uint8_t delete_character = 0x7F;
constexpr std::uint8_t first_non_ascii = 0x80;
// U+0080 to U+009F, the C1 controls, are 0xC2 followed by 0x80 to 0x9F in UTF-8.
constexpr std::uint8_t c1_lead_byte = 0xC2;
constexpr std::uint8_t last_c1_continuation = 0x9F;

std::uint8_t byte_at(std::string_view text, std::size_t index) {
    return static_cast<std::uint8_t>(text[index]);
}

// The bytes of the character at the start of the text: 1 for ASCII, 2 to 4 for a well-formed
// UTF-8 sequence, 0 when the first byte begins no character.
std::size_t character_length(std::string_view text) {
    const std::uint8_t lead = byte_at(text, 0);
    std::size_t length = 0;
    if (lead < first_non_ascii) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (length > text.size()) {
        return 0;
    }
    for (std::size_t index = 1; index < length; ++index) {
        if ((byte_at(text, index) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

bool is_control(std::string_view character) {
    if (character.size() == 1) {
        return byte_at(character, 0) < first_printable || byte_at(character, 0) == delete_character;
    }
    return character.size() == 2 && byte_at(character, 0) == c1_lead_byte &&
           byte_at(character, 1) <= last_c1_continuation;
}

void append_escaped(std::string& out, std::string_view bytes) {
    constexpr std::array<char, 16> hex_digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    for (const char byte : bytes) {
        const auto value = static_cast<std::uint8_t>(byte);
        out += "\\x";
        out += hex_digits[value >> 4];
        out += hex_digits[value & 0x0F];
    }
}

} // namespace

std::string escape_control_characters(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t length = character_length(text);
        // A byte that begins no character is escaped alone, and the next one looked at anew.
        const std::string_view character = text.substr(0, length == 0 ? 1 : length);
        if (length == 0 || is_control(character)) {
            append_escaped(out, character);
        } else {
            out += character;
        }
        text.remove_prefix(character.size());
    }
    return out;
}

void print_error(std::string_view message) {
    const std::string printable = escape_control_characters(message);
    std::fprintf(stderr, "rpncalc: %s\n", printable.c_str());
}

} // namespace rpn
