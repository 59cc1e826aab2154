#include "terminal/terminal_glyphs.h"

#include <array>
#include <string_view>

namespace rpn {

namespace {

// ASCII stand-ins for the glyphs of the bytes 0x00-0x1F and of 0x7F, the house. The left
// arrow, Backspace's on the command panel, is '_', where ASCII-1963 had it (and the up arrow
// where '^' is): '<' would show it as the key of R->D.
// clang-format off
constexpr std::string_view low_stand_ins =
    " @@****."          // 0x00-0x07 blank ☺ ☻ ♥ ♦ ♣ ♠ •
    "#o0MF!!*"          // 0x08-0x0F ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    "><|!PS-|"          // 0x10-0x17 ► ◄ ↕ ‼ ¶ § ▬ ↨
    "^v>_L-^v";         // 0x18-0x1F ↑ ↓ → ← ∟ ↔ ▲ ▼
// clang-format on
constexpr std::uint8_t house_byte = 0x7F;
constexpr char house_stand_in = '^';
static_assert(low_stand_ins.size() == 0x20);

// ASCII stand-ins for 0x80-0xFF: accented letters as the bare letter, Greek letters as the
// Latin one they resemble, signs as the nearest ASCII sign, shades and blocks as '#'. The box
// characters 0xB3-0xDA are drawn as lines instead; their places here hold '+'.
// clang-format off
constexpr std::string_view high_stand_ins =
    "CueaaaaceeeiiiAA"  // 0x80-0x8F Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"  // 0x90-0x9F É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--24!<>"  // 0xA0-0xAF á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "###+++++++++++++"  // 0xB0-0xBF ░ ▒ ▓, then boxes
    "++++++++++++++++"  // 0xC0-0xCF boxes
    "+++++++++++#####"  // 0xD0-0xDF boxes, then █ ▄ ▌ ▐ ▀
    "aBGpSsutFTOd8fen"  // 0xE0-0xEF α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><()/=o..Vn2# "; // 0xF0-0xFF ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ and the no-break space
// clang-format on
constexpr std::uint8_t first_high_byte = 0x80;
static_assert(high_stand_ins.size() == 0x80);

// The box characters, single, double and mixed lines alike, as the ACS piece of the same
// shape: curses has single lines only.
constexpr std::uint8_t first_box_byte = 0xB3;
// clang-format off
constexpr std::string_view box_pieces =
    "x"                 // 0xB3 │
    "uuuk"              // 0xB4-0xB7 ┤ ╡ ╢ ╖
    "kuxkjjjk"          // 0xB8-0xBF ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "mvwtqntt"          // 0xC0-0xC7 └ ┴ ┬ ├ ─ ┼ ╞ ╟
    "mlvwtqnv"          // 0xC8-0xCF ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "vwwmmllnnjl";      // 0xD0-0xDA ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌
// clang-format on
constexpr std::uint8_t last_box_byte = 0xDA;
static_assert(box_pieces.size() == last_box_byte - first_box_byte + 1);

} // namespace

FallbackGlyph fallback_glyph(std::uint8_t cp437) {
    if (cp437 >= first_box_byte && cp437 <= last_box_byte) {
        return {true, box_pieces[cp437 - first_box_byte]};
    }
    if (cp437 < low_stand_ins.size()) {
        return {false, low_stand_ins[cp437]};
    }
    if (cp437 == house_byte) {
        return {false, house_stand_in};
    }
    if (cp437 >= first_high_byte) {
        return {false, high_stand_ins[cp437 - first_high_byte]};
    }
    return {false, static_cast<char>(cp437)};
}

} // namespace rpn
