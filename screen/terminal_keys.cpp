#include "screen/terminal_keys.h"

#include "screen/cp437.h"
#include "screen/device.h"
#include "screen/terminal_curses.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace rpn {

namespace {

// Characters of their own that terminals send for keys which the PC gives other codes.
constexpr char32_t line_feed = U'\n';
constexpr char32_t carriage_return = U'\r';
constexpr char32_t delete_character = U'\x7F';
constexpr char32_t tab = U'\t';
constexpr char32_t null_character = U'\0';
constexpr char32_t first_non_ascii = 0x80;

// Ctrl+@ types the NUL character; the PC reports it as an extended key, so that a zero byte
// is always followed by a scan code.
constexpr std::uint8_t ctrl_at_scan_code = 3;
// Alt with Enter, Backspace, Tab and Esc on the PC.
constexpr std::uint8_t alt_enter_scan_code = 28;
constexpr std::uint8_t alt_backspace_scan_code = 14;
constexpr std::uint8_t alt_tab_scan_code = 165;
constexpr std::uint8_t alt_escape_scan_code = 1;

// A key that ncurses decodes itself, with the PC key it stands for and the scan code that
// the PC gives for it with Alt held.
struct NamedKey {
    int key_code;
    PcKey key;
    std::uint8_t alt_scan_code;
};

// clang-format off
constexpr std::array named_keys{
    NamedKey{KEY_ENTER,     PcKey::character(key_enter),     166}, // keypad Enter
    NamedKey{KEY_BACKSPACE, PcKey::character(key_backspace), alt_backspace_scan_code},
    NamedKey{KEY_UP,        PcKey::extended(72),  152},
    NamedKey{KEY_DOWN,      PcKey::extended(80),  160},
    NamedKey{KEY_LEFT,      PcKey::extended(75),  155},
    NamedKey{KEY_RIGHT,     PcKey::extended(77),  157},
    NamedKey{KEY_HOME,      PcKey::extended(71),  151},
    NamedKey{KEY_END,       PcKey::extended(79),  159},
    NamedKey{KEY_PPAGE,     PcKey::extended(73),  153}, // PgUp
    NamedKey{KEY_NPAGE,     PcKey::extended(81),  161}, // PgDn
    NamedKey{KEY_IC,        PcKey::extended(82),  162}, // Ins
    NamedKey{KEY_DC,        PcKey::extended(83),  163}, // Del
    NamedKey{KEY_A1,        PcKey::extended(71),  151}, // keypad 7: Home
    NamedKey{KEY_A3,        PcKey::extended(73),  153}, // keypad 9: PgUp
    NamedKey{KEY_C1,        PcKey::extended(79),  159}, // keypad 1: End
    NamedKey{KEY_C3,        PcKey::extended(81),  161}, // keypad 3: PgDn
    NamedKey{KEY_BTAB,      PcKey::extended(15),  unassigned_scan_code}, // Shift+Tab
    NamedKey{KEY_F(1),      PcKey::extended(59),  104},
    NamedKey{KEY_F(2),      PcKey::extended(60),  105},
    NamedKey{KEY_F(3),      PcKey::extended(61),  106},
    NamedKey{KEY_F(4),      PcKey::extended(62),  107},
    NamedKey{KEY_F(5),      PcKey::extended(63),  108},
    NamedKey{KEY_F(6),      PcKey::extended(64),  109},
    NamedKey{KEY_F(7),      PcKey::extended(65),  110},
    NamedKey{KEY_F(8),      PcKey::extended(66),  111},
    NamedKey{KEY_F(9),      PcKey::extended(67),  112},
    NamedKey{KEY_F(10),     PcKey::extended(68),  113},
    NamedKey{KEY_F(11),     PcKey::extended(133), 139},
    NamedKey{KEY_F(12),     PcKey::extended(134), 140},
};

// The PC's Alt scan code of each key of the US layout, with the characters that key types
// unshifted and shifted: Alt+a and Alt+A are the same PC key.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 47> alt_scan_codes{{
    {"1!", 120}, {"2@", 121}, {"3#", 122}, {"4$", 123}, {"5%", 124}, {"6^", 125},
    {"7&", 126}, {"8*", 127}, {"9(", 128}, {"0)", 129}, {"-_", 130}, {"=+", 131},
    {"qQ", 16}, {"wW", 17}, {"eE", 18}, {"rR", 19}, {"tT", 20}, {"yY", 21},
    {"uU", 22}, {"iI", 23}, {"oO", 24}, {"pP", 25}, {"[{", 26}, {"]}", 27},
    {"aA", 30}, {"sS", 31}, {"dD", 32}, {"fF", 33}, {"gG", 34}, {"hH", 35},
    {"jJ", 36}, {"kK", 37}, {"lL", 38}, {";:", 39}, {"'\"", 40}, {"`~", 41},
    {"\\|", 43}, {"zZ", 44}, {"xX", 45}, {"cC", 46}, {"vV", 47}, {"bB", 48},
    {"nN", 49}, {"mM", 50}, {",<", 51}, {".>", 52}, {"/?", 53},
}};
// clang-format on

const NamedKey* find_named_key(int key_code) {
    const auto found =
        std::find_if(named_keys.begin(), named_keys.end(),
                     [key_code](const NamedKey& key) { return key.key_code == key_code; });
    return found == named_keys.end() ? nullptr : &*found;
}

// The code-page-437 byte 0x80-0xFF whose glyph is the character, or 0 when it has none.
// Glyphs of the control bytes and of 0x7F do not count: typing ← must not be Esc.
std::uint8_t high_cp437_byte(char32_t character) {
    for (int byte = first_non_ascii; byte < static_cast<int>(cp437_to_unicode.size()); ++byte) {
        if (cp437_to_unicode[byte] == character) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return 0;
}

PcKey decode_character(char32_t character) {
    switch (character) {
    case null_character:
        return PcKey::extended(ctrl_at_scan_code);
    case line_feed:
    case carriage_return:
        return PcKey::character(key_enter);
    case delete_character:
        return PcKey::character(key_backspace);
    default:
        break;
    }
    if (character < first_non_ascii) {
        return PcKey::character(static_cast<std::uint8_t>(character));
    }
    const std::uint8_t byte = high_cp437_byte(character);
    return byte != 0 ? PcKey::character(byte) : PcKey::extended(unassigned_scan_code);
}

std::uint8_t alt_scan_code_of_character(char32_t character) {
    switch (character) {
    case line_feed:
    case carriage_return:
        return alt_enter_scan_code;
    case delete_character:
    case key_backspace:
        return alt_backspace_scan_code;
    case tab:
        return alt_tab_scan_code;
    case key_escape:
        return alt_escape_scan_code;
    default:
        break;
    }
    if (character >= first_non_ascii) {
        return unassigned_scan_code;
    }
    const char ascii = static_cast<char>(character);
    for (const auto& [characters, scan_code] : alt_scan_codes) {
        if (characters.find(ascii) != std::string_view::npos) {
            return scan_code;
        }
    }
    return unassigned_scan_code;
}

} // namespace

PcKey decode_key(TerminalInput input) {
    if (!input.is_key_code) {
        return decode_character(input.value);
    }
    const NamedKey* named = find_named_key(static_cast<int>(input.value));
    return named != nullptr ? named->key : PcKey::extended(unassigned_scan_code);
}

PcKey decode_alt_key(TerminalInput following) {
    if (!following.is_key_code) {
        return PcKey::extended(alt_scan_code_of_character(following.value));
    }
    const NamedKey* named = find_named_key(static_cast<int>(following.value));
    return PcKey::extended(named != nullptr ? named->alt_scan_code : unassigned_scan_code);
}

} // namespace rpn
