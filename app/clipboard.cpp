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
            const auto byte = index < count ? static_cast<unsigned char>(bytes[at + index]) : 0U;
            group = group << 8 | byte;
        }
        for (std::size_t digit = 0; digit < 4; ++digit) {
            encoded += digit <= count ? base64_digits[group >> (18 - 6 * digit) & 0x3F] : '=';
        }
    }
    return encoded;
}

} // namespace

std::string clipboard_sequence(std::string_view text) {
    return "\x1B]52;c;" + base64(text) + "\a";
}

bool copy_to_clipboard(std::string_view text) {
    const int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        return false;
    }
    const std::string sequence = clipboard_sequence(text);
    const bool written = !write_all(terminal, std::as_bytes(std::span(sequence)));
    return ::close(terminal) == 0 && written;
}

void copy_result(std::string_view text) {
    if (!copy_to_clipboard(text)) {
        print_error("warning: --copy: no terminal to put X on the clipboard of");
    }
}

} // namespace rpn
