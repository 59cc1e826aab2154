// The text of every number on the screen: the fixed form with a number of decimals, or the
// exponent form, chosen by magnitude and by the display mode.
#pragma once

#include "model/calc_state.h"

#include <cstdint>
#include <span>
#include <string>

namespace rpn {

// Size of every text buffer of a number, the entry line's included: at most 81 characters and
// the terminating NUL.
inline constexpr std::size_t number_text_size = 82;

// Writes the text of the value with the given digits into the buffer and returns the buffer.
char* format_number(std::span<char, number_text_size> buffer, double value, std::int16_t digits,
                    DisplayMode mode);

// The shortest text that reads back to the same double, laid out as ECMAScript's
// Number::toString lays it out, so that shell tools read the common numbers: plain for
// 1e-6 <= |value| < 1e21 (100000, 0.000001), an exponent outside (1e+21, 1e-7, 2.5e-300).
// Negative zero keeps its sign ("-0"); the infinities and NaN read "inf", "-inf", "nan".
std::string exact_number_text(double value);

} // namespace rpn
