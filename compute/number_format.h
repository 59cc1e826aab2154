// The text of every number on the screen: the fixed form with a number of decimals, or the
// exponent form, chosen by magnitude and by the display mode.
#pragma once

#include <cstdint>
#include <span>

namespace rpn {

// Size of every number text buffer: at most 81 characters and the terminating NUL.
inline constexpr std::size_t number_text_size = 82;

// Writes the text of the value with the given digits into the buffer and returns the buffer.
// sci_mode is the display mode as the state holds it: 0 FIX, any other value SCI.
char* format_number(std::span<char, number_text_size> buffer, double value, std::int16_t digits,
                    std::int16_t sci_mode);

} // namespace rpn
