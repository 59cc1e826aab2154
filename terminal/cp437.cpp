#include "terminal/cp437.h"

namespace rpn {

namespace {

// Bytes 0x00 to 0x1F are shown as the PC's glyphs, not obeyed as controls. 0x00 has no glyph
// of its own on the PC screen: it shows as a blank.
constexpr std::array<char32_t, 0x20> low_glyphs{
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', // 0x00-0x07 blank, faces, card suits, bullet
    U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼', // 0x08-0x0F inverse bullet, circles, signs
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', // 0x10-0x17 pointers, marks, bar
    U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼', // 0x18-0x1F arrows, right angle, triangles
};
// A short initialiser would leave the missing bytes zero without a word from the compiler.
static_assert(low_glyphs.back() == U'▼');

// 0x20 to 0x7E are ASCII; 0x7F is the house.
constexpr char32_t house_glyph = U'⌂';
constexpr int ascii_first = 0x20;
constexpr int house_byte = 0x7F;

// clang-format off
constexpr std::array<char32_t, 0x80> high_glyphs{
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', // 0x80-0x87 accented letters
    U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å', // 0x88-0x8F
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', // 0x90-0x97
    U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ', // 0x98-0x9F letters, currency signs
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', // 0xA0-0xA7 letters, ordinals
    U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»', // 0xA8-0xAF inverted marks, fractions, quotes
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', // 0xB0-0xB7 shades, box pieces
    U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐', // 0xB8-0xBF box pieces
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', // 0xC0-0xC7
    U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧', // 0xC8-0xCF
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', // 0xD0-0xD7
    U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀', // 0xD8-0xDF box pieces, blocks
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', // 0xE0-0xE7 Greek letters
    U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', // 0xE8-0xEF Greek letters, infinity, cap
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', // 0xF0-0xF7 relations, integral halves
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■',       // 0xF8-0xFE degree, dots, root, powers
    U'\u00A0',                                      // 0xFF no-break space
};
// clang-format on
static_assert(high_glyphs.back() == U'\u00A0');

constexpr std::array<char32_t, 256> build_table() {
    std::array<char32_t, 256> table{};
    for (int byte = 0; byte < ascii_first; ++byte) {
        table[byte] = low_glyphs[byte];
    }
    for (int byte = ascii_first; byte < house_byte; ++byte) {
        table[byte] = static_cast<char32_t>(byte);
    }
    table[house_byte] = house_glyph;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        table[byte] = high_glyphs[byte - 0x80];
    }
    return table;
}

} // namespace

const std::array<char32_t, 256> cp437_to_unicode = build_table();

} // namespace rpn
