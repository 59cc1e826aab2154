// The keys that a paste on the full screen types: the terminal device hands the pasted text up,
// and the text form of keys reads it.
#pragma once

#include "terminal/terminal_keys.h"

#include <optional>
#include <string>

namespace rpn {

// The key bytes that a paste types, through the text form of keys; none when it is not
// complete or any of it cannot be typed, for typed in part it would change numbers silently.
std::optional<std::string> keys_of_paste(const PastedText& paste);

} // namespace rpn
