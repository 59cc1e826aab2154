// Key decoding for the terminal device: what ncurses delivers for a key becomes the bytes that a
// PC keyboard would have given the calculator for it. A key with a character code is one byte;
// any other key is key_extended followed by its PC scan code, as the BIOS reports it.
#pragma once

#include <cstdint>

namespace rpn {

// One input as ncurses' wget_wch delivers it: a character, or a key code (KEY_UP, KEY_F(1), ...)
// when wget_wch returned KEY_CODE_YES.
struct TerminalInput {
    bool is_key_code = false;
    std::uint32_t value = 0;

    static constexpr TerminalInput character(char32_t character) { return {false, character}; }
    static constexpr TerminalInput key_code(int code) {
        return {true, static_cast<std::uint32_t>(code)};
    }
    friend bool operator==(const TerminalInput&, const TerminalInput&) = default;
};

// A key as the calculator reads it: one byte, or key_extended and a scan code.
struct PcKey {
    std::uint8_t byte = 0;
    std::uint8_t scan_code = 0; // meaningful only when byte is key_extended

    static constexpr PcKey character(std::uint8_t byte) { return {byte, 0}; }
    static constexpr PcKey extended(std::uint8_t scan_code) { return {0, scan_code}; }
    constexpr bool is_extended() const { return byte == 0; }
    friend bool operator==(const PcKey&, const PcKey&) = default;
};

// Scan code of the keys that the PC keyboard has no code for (Alt+Space, a character outside
// code page 437, an unknown function key): no PC key sends it, so no prompt takes it for one.
inline constexpr std::uint8_t unassigned_scan_code = 0xFF;

// The PC key for one input. The Esc character decodes as Esc; the device decides whether an
// input that follows it at once makes it an Alt key (decode_alt_key).
PcKey decode_key(TerminalInput input);

// The PC key for Alt and the input that followed an Esc without delay, as terminals send
// Alt+key: always an extended key, never Esc.
PcKey decode_alt_key(TerminalInput following);

} // namespace rpn
