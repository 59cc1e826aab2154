// The terminal's clipboard, set through the OSC 52 sequence: the terminal itself keeps the
// text, so it also works across ssh, and in tmux with its set-clipboard option on.
#pragma once

#include <string>
#include <string_view>

namespace rpn {

// ESC ] 52 ; c ; the text in base64 ; BEL: the sequence that puts the text on the clipboard.
std::string clipboard_sequence(std::string_view text);

// Writes the sequence for the text on the controlling terminal, /dev/tty. False when there is
// none or the write fails.
bool copy_to_clipboard(std::string_view text);

// Copies the text as --copy asks, at the end of a run; a copy that cannot be made is a warning
// on standard error, and changes no exit status.
void copy_result(std::string_view text);

} // namespace rpn
