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

} // namespace rpn
