// The terminal's clipboard, set through the OSC 52 sequence: the terminal itself keeps the
// text, so it also works across ssh, and in tmux with its set-clipboard option on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rpn {

// ESC ] 52 ; c ; the text in base64 ; BEL: the sequence that puts the text on the clipboard.
std::string clipboard_sequence(std::string_view text);

// What became of a copy to the clipboard.
enum class CopyOutcome : std::uint8_t {
    copied,
    no_terminal,    // no controlling terminal
    not_a_terminal, // something else in its place (a file, a pipe): nothing written
    not_written,    // the terminal did not take the sequence within a second
};

// Writes the sequence for the text on the controlling terminal, /dev/tty, or on the terminal
// at the path given (for tests), if it is one. Neither opening nor writing waits on what does
// not take output, and the terminal does not become the process's controlling terminal.
CopyOutcome copy_to_clipboard(std::string_view text, const char* terminal_path = "/dev/tty");

// Copies the text as --copy asks, at the end of a run; a copy that cannot be made is a warning
// on standard error, and changes no exit status.
void copy_result(std::string_view text);

} // namespace rpn
