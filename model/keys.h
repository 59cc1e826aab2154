// The key bytes with a meaning of their own to the calculator, as every device delivers them.
#pragma once

#include <cstdint>

namespace rpn {

// Key bytes with a meaning of their own. A key without a character code arrives as
// key_extended followed by its scan code.
inline constexpr std::uint8_t key_extended = 0;
inline constexpr std::uint8_t key_backspace = 8;
inline constexpr std::uint8_t key_enter = 13;
inline constexpr std::uint8_t key_escape = 27;

// "0" to "9": the digits of a number, and the digit that a prompt takes.
constexpr bool is_digit(char character) {
    return character >= '0' && character <= '9';
}
constexpr bool is_digit(std::uint8_t key) {
    return key >= '0' && key <= '9';
}
constexpr int digit_value(std::uint8_t key) {
    return key - '0';
}

// The most digits and points that the main entry line and the exponent entry take: the
// max_chars of their calls. A sign that "m" adds counts against them: once it is there, one
// digit fewer fits, while a sign added to a full field makes its text one character longer.
inline constexpr std::int16_t main_entry_max_chars = 11;
inline constexpr std::int16_t exponent_max_digits = 3;

} // namespace rpn
