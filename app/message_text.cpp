/*
 * Words the places and quotes of error messages and prints them on standard error as one line
 * each. place_in_text joins a position to the part at fault, shown by named_character or
 * quoted_word. These copy control characters unchanged; print_error escapes the finished message,
 * so text that is shown by another way needs escape_control_characters first. The code steps
 * through text by utf8_character_length, where 0 marks a byte that begins no character.
 */
#include "app/message_text.h"

#include "model/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace rpn {

namespace {

constexpr std::uint8_t first_printable = 0x20;
constexpr std::uint8_t delete_character = 0x7F;
// U+0080 to U+009F, the C1 controls, are 0xC2 followed by 0x80 to 0x9F in UTF-8.
constexpr std::uint8_t c1_lead_byte = 0xC2;
constexpr std::uint8_t last_c1_continuation = 0x9F;

std::uint8_t byte_at(std::string_view text, std::size_t index) {
    return static_cast<std::uint8_t>(text[index]);
}

bool is_control(std::string_view character) {
    if (character.size() == 1) {
        return byte_at(character, 0) < first_printable || byte_at(character, 0) == delete_character;
    }
    // A two-byte character's second byte is at least 0x80, so the upper bound is enough. U+0085
    // (C2 85) is a control, while U+00A9 (C2 A9) is not.
    return character.size() == 2 && byte_at(character, 0) == c1_lead_byte &&
           byte_at(character, 1) <= last_c1_continuation;
}

constexpr std::array<char, 16> hex_digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

void append_escaped(std::string& out, std::string_view bytes) {
    for (const char byte : bytes) {
        const auto value = static_cast<std::uint8_t>(byte);
        out += "\\x";
        out += hex_digits[value >> 4];
        out += hex_digits[value & 0x0F];
    }
}

// The value in hexadecimal with at least the given number of digits.
std::string hexadecimal(std::uint32_t value, std::size_t min_digits) {
    std::string digits;
    // The lowest digit is found first, so each goes in at the front: 0xE9 with four digits gives
    // "00E9", and 0x1F600 keeps its five.
    for (; value != 0 || digits.size() < min_digits; value >>= 4) {
        digits.insert(digits.begin(), hex_digits[value & 0x0F]);
    }
    return digits;
}

// The code point of a well-formed UTF-8 character of the given length.
std::uint32_t code_point(std::string_view character) {
    // Indexed by the character's length, to mask the length marks off its first byte. For C3 A9,
    // 0x03 moves up six bits and takes in 0x29, giving 0xE9.
    constexpr std::array<std::uint8_t, 5> lead_bits{0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t value = byte_at(character, 0) & lead_bits[character.size()];
    for (std::size_t index = 1; index < character.size(); ++index) {
        value = (value << 6) | (byte_at(character, index) & 0x3F);
    }
    return value;
}

// The blank is left out, unlike in first_printable, so that it is named as U+0020 and not shown as
// bare quotes around a gap.
constexpr std::uint8_t first_graphic = 0x21;
constexpr std::uint8_t last_graphic = 0x7E;

// Whether the text is one character, or one byte that begins none, that is not a printable
// ASCII character.
bool is_one_unusual_character(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const std::size_t length = utf8_character_length(text);
    if (length == 0) {
        return true;
    }
    return length == text.size() &&
           (length > 1 || byte_at(text, 0) < first_graphic || byte_at(text, 0) > last_graphic);
}

constexpr std::size_t longest_quote = 40;

} // namespace

std::string escape_control_characters(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t length = utf8_character_length(text);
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

std::string quoted_word(std::string_view text) {
    std::size_t characters = 0;
    std::size_t cut = 0; // the bytes of the first longest_quote - 1 characters
    for (std::size_t at = 0; at < text.size(); ++characters) {
        if (characters == longest_quote - 1) {
            cut = at;
        }
        // A byte that begins no character counts as one, which also keeps the loop moving. Forty
        // characters are quoted whole; 41 become the first 39 and an ellipsis, cut between
        // characters.
        at += std::max<std::size_t>(utf8_character_length(text.substr(at)), 1);
    }
    if (characters <= longest_quote) {
        return "'" + std::string(text) + "'";
    }
    return "'" + std::string(text.substr(0, cut)) + "…'";
}

// Needs at least one byte, as the first is read in either case; place_in_text gets here only with
// a part that is not empty.
std::string named_character(std::string_view character) {
    const std::size_t length = utf8_character_length(character);
    if (length == 0) {
        return "byte 0x" + hexadecimal(byte_at(character, 0), 2);
    }
    std::string quoted = "'" + std::string(character.substr(0, length)) + "'";
    const std::uint32_t value = code_point(character.substr(0, length));
    if (value >= first_graphic && value <= last_graphic) {
        return quoted;
    }
    return quoted + " (U+" + hexadecimal(value, 4) + ")";
}

std::string place_in_text(TextPlace place, std::string_view part, std::string_view word) {
    std::string text = "line " + std::to_string(place.line) + ", column " +
                       std::to_string(place.column) + ": " +
                       (is_one_unusual_character(part) ? named_character(part) : quoted_word(part));
    if (part != word) {
        text += " in " + quoted_word(word);
    }
    return text;
}

void print_error(std::string_view message) {
    // Escaping also turns a NUL into visible text, which would otherwise end the %s early, and a
    // newline, which would split the message.
    const std::string printable = escape_control_characters(message);
    std::fprintf(stderr, "rpncalc: %s\n", printable.c_str());
}

} // namespace rpn
