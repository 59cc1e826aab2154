// The text of every number on the screen: the fixed form with a number of decimals, or the
// exponent form, chosen by magnitude and by the display mode.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rpn {

// Size of every number text buffer: at most 81 characters and the terminating NUL.
inline constexpr std::size_t number_text_size = 82;

// Writes the text of the value with the given digits into the buffer and returns the buffer.
// sci_mode is the display mode as the state holds it: 0 FIX, any other value SCI.
char* format_number(std::span<char, number_text_size> buffer, double value, std::int16_t digits,
                    std::int16_t sci_mode);

// The shortest text that reads back to the same double, laid out as ECMAScript's
// Number::toString lays it out, so that shell tools read the common numbers: plain for
// 1e-6 <= |value| < 1e21 (100000, 0.000001), an exponent outside (1e+21, 1e-7, 2.5e-300).
// Negative zero keeps its sign ("-0"); the infinities and NaN read "inf", "-inf", "nan".
std::string exact_number_text(double value);

} // namespace rpn
