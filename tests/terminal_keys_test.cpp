#include "screen/cp437.h"
#include "screen/device.h"
#include "screen/terminal_curses.h"
#include "screen/terminal_keys.h"

#include <gtest/gtest.h>

namespace rpn {
namespace {

struct KeyCase {
    const char* name;
    TerminalInput input;
    PcKey expected;
};

constexpr TerminalInput typed(char32_t character) {
    return TerminalInput::character(character);
}
constexpr TerminalInput key(int code) {
    return TerminalInput::key_code(code);
}
constexpr PcKey byte(std::uint8_t value) {
    return PcKey::character(value);
}
constexpr PcKey extended(std::uint8_t scan_code) {
    return PcKey::extended(scan_code);
}

TEST(TerminalKeys, DecodesKeysAsThePcKeyboardGivesThem) {
    const KeyCase cases[] = {
        {"digit", typed(U'5'), byte('5')},
        {"letter", typed(U'S'), byte('S')},
        {"Esc", typed(U'\x1B'), byte(key_escape)},
        {"carriage return", typed(U'\r'), byte(key_enter)},
        {"line feed", typed(U'\n'), byte(key_enter)},
        {"keypad Enter", key(KEY_ENTER), byte(key_enter)},
        {"DEL character", typed(U'\x7F'), byte(key_backspace)},
        {"Ctrl-H", typed(U'\b'), byte(key_backspace)},
        {"KEY_BACKSPACE", key(KEY_BACKSPACE), byte(key_backspace)},
        {"Tab", typed(U'\t'), byte(9)},
        {"Ctrl-S is a key, not flow control", typed(U'\x13'), byte(0x13)},
        {"Ctrl-@ never a lone zero byte", typed(U'\0'), extended(3)},
        {"Up", key(KEY_UP), extended(72)},
        {"Down", key(KEY_DOWN), extended(80)},
        {"Left", key(KEY_LEFT), extended(75)},
        {"Right", key(KEY_RIGHT), extended(77)},
        {"Home", key(KEY_HOME), extended(71)},
        {"End", key(KEY_END), extended(79)},
        {"PgUp", key(KEY_PPAGE), extended(73)},
        {"PgDn", key(KEY_NPAGE), extended(81)},
        {"Ins", key(KEY_IC), extended(82)},
        {"Del", key(KEY_DC), extended(83)},
        {"keypad Home", key(KEY_A1), extended(71)},
        {"keypad PgDn", key(KEY_C3), extended(81)},
        {"F1", key(KEY_F(1)), extended(59)},
        {"F10", key(KEY_F(10)), extended(68)},
        {"F11", key(KEY_F(11)), extended(133)},
        {"F12", key(KEY_F(12)), extended(134)},
        {"unknown function key", key(KEY_F(40)), extended(unassigned_scan_code)},
        {"mouse event", key(KEY_MOUSE), extended(unassigned_scan_code)},
        {"e acute in code page 437", typed(U'é'), byte(0x82)},
        {"one half", typed(U'½'), byte(0xAB)},
        {"square root sign", typed(U'√'), byte(0xFB)},
        {"no-break space, the last byte", typed(U'\u00A0'), byte(0xFF)},
        {"left arrow glyph is not Esc", typed(U'←'), extended(unassigned_scan_code)},
        {"smiley glyph of byte 1 is not Ctrl-A", typed(U'☺'), extended(unassigned_scan_code)},
        {"house glyph of 0x7F is not Backspace", typed(U'⌂'), extended(unassigned_scan_code)},
        {"euro sign, not in code page 437", typed(U'€'), extended(unassigned_scan_code)},
        {"C1 control character", typed(U'\u0085'), extended(unassigned_scan_code)},
    };
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(decode_key(test.input), test.expected);
    }
}

TEST(TerminalKeys, EveryUpperCodePage437GlyphTypesItsByte) {
    for (int value = 0x80; value <= 0xFF; ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(decode_key(typed(cp437_to_unicode[value])),
                  byte(static_cast<std::uint8_t>(value)));
    }
}

TEST(TerminalKeys, DecodesAltKeysAsThePcAltScanCodes) {
    const KeyCase cases[] = {
        {"Alt+a", typed(U'a'), extended(30)},
        {"Alt+Shift+a is the same PC key", typed(U'A'), extended(30)},
        {"Alt+q, first of the top letter row", typed(U'q'), extended(16)},
        {"Alt+p", typed(U'p'), extended(25)},
        {"Alt+l", typed(U'l'), extended(38)},
        {"Alt+z", typed(U'z'), extended(44)},
        {"Alt+m", typed(U'm'), extended(50)},
        {"Alt+1", typed(U'1'), extended(120)},
        {"Alt+Shift+1", typed(U'!'), extended(120)},
        {"Alt+0", typed(U'0'), extended(129)},
        {"Alt+=", typed(U'='), extended(131)},
        {"Alt+/", typed(U'/'), extended(53)},
        {"Alt+Enter", typed(U'\r'), extended(28)},
        {"Alt+Backspace", typed(U'\x7F'), extended(14)},
        {"Alt+Tab", typed(U'\t'), extended(165)},
        {"Alt+Esc", typed(U'\x1B'), extended(1)},
        {"Alt+Space has no PC code", typed(U' '), extended(unassigned_scan_code)},
        {"Alt+e acute has no PC code", typed(U'é'), extended(unassigned_scan_code)},
        {"Alt+Up", key(KEY_UP), extended(152)},
        {"Alt+Del", key(KEY_DC), extended(163)},
        {"Alt+F1", key(KEY_F(1)), extended(104)},
        {"Alt+F12", key(KEY_F(12)), extended(140)},
        {"Alt and an unknown key", key(KEY_F(40)), extended(unassigned_scan_code)},
    };
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(decode_alt_key(test.input), test.expected);
    }
}

TEST(TerminalKeys, AnAltKeyIsNeverAPlainKey) {
    // A plain Esc or Enter here would end the program or the entry instead of beeping.
    for (char32_t character = 0; character < 0x80; ++character) {
        SCOPED_TRACE(static_cast<int>(character));
        EXPECT_TRUE(decode_alt_key(typed(character)).is_extended());
    }
}

} // namespace
} // namespace rpn
