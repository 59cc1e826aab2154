// Code page 437: the Unicode glyph of every byte of the PC character set.
#pragma once

#include <array>
#include <cstdint>

namespace rpn {

// The glyph of each byte, indexed by the byte.
extern const std::array<char32_t, 256> cp437_to_unicode;

} // namespace rpn
