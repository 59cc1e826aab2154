/*
 * Turns text into one terminal escape sequence and writes it to a terminal device. copy_result
 * starts the chain: copy_to_clipboard opens and checks the device, clipboard_sequence builds the
 * bytes through base64, and the outcome comes back to be worded as a warning. No state is kept
 * between calls.
 */
#include "app/clipboard.h"

#include "app/message_text.h"
#include "persist/write_all.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <span>
#include <unistd.h>

namespace rpn {

namespace {

constexpr std::string_view base64_digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every three bytes become four digits of six bits; a last group of one or two bytes is
// padded with '='.
std::string base64(std::string_view bytes) {
    std::string encoded;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t index = 0; index < 3; ++index) {
            // Without the unsigned cast, a byte from 0x80 up could sign-extend and overwrite the
            // bytes already in the group. Missing bytes count as zero.
            const auto byte = index < count ? static_cast<unsigned char>(bytes[at + index]) : 0U;
            group = group << 8 | byte;
        }
        for (std::size_t digit = 0; digit < 4; ++digit) {
            // count bytes fill count + 1 digits: "A" (0x41) makes the group 0x410000, whose first
            // two digits are both 16, giving "QQ==".
            encoded += digit <= count ? base64_digits[group >> (18 - 6 * digit) & 0x3F] : '=';
        }
    }
    return encoded;
}

} // namespace

std::string clipboard_sequence(std::string_view text) {
    // Base64 has no control characters, so an ESC or BEL in the text cannot end the sequence
    // early.
    return "\x1B]52;c;" + base64(text) + "\a";
}

// Opened without blocking: a FIFO in the terminal's place would wait for a reader.
CopyOutcome copy_to_clipboard(std::string_view text, const char* terminal_path) {
    const int terminal = ::open(terminal_path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Every failure to open ends here, including a FIFO that has no reader.
    if (terminal < 0) {
        return CopyOutcome::no_terminal;
    }
    if (isatty(terminal) == 0) {
        ::close(terminal);
        return CopyOutcome::not_a_terminal;
    }
    const std::string sequence = clipboard_sequence(text);
    const bool written = !write_all(terminal, std::as_bytes(std::span(sequence)));
    // close comes first in the condition so that it runs even after a failed write; its own
    // failure also counts as not written.
    return ::close(terminal) == 0 && written ? CopyOutcome::copied : CopyOutcome::not_written;
}

void copy_result(std::string_view text) {
    switch (copy_to_clipboard(text)) {
    case CopyOutcome::copied:
        break;
    case CopyOutcome::no_terminal:
        print_error("warning: --copy: no terminal to put X on the clipboard of");
        break;
    case CopyOutcome::not_a_terminal:
        print_error("warning: --copy: /dev/tty is not a terminal; X is not copied");
        break;
    case CopyOutcome::not_written:
        print_error("warning: --copy: the terminal does not take output; X is not copied");
        break;
    }
}

} // namespace rpn
