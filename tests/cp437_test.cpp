/*
 * Checks the table that turns a code page 437 byte into a Unicode character: fixed expectations
 * for ASCII and a list of glyphs, then a sweep over the other bytes for repeats and control
 * characters.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>
#include <set>

namespace rpn {
namespace {

TEST(Cp437, AsciiMapsToItselfAndNulToABlank) {
    EXPECT_EQ(cp437_to_unicode[0x00], U' ');
    // Stops before 0x7F, which maps to the glyph ⌂ and not to itself.
    for (char32_t byte = 0x20; byte < 0x7F; ++byte) {
        EXPECT_EQ(cp437_to_unicode[byte], byte) << std::hex << static_cast<unsigned>(byte);
    }
}

TEST(Cp437, GlyphsTheCalculatorShows) {
    struct Glyph {
        std::uint8_t byte;
        char32_t glyph;
    };
    const Glyph glyphs[] = {
        {0x01, U'☺'}, {0x08, U'◘'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x1A, U'→'},      {0x1B, U'←'},
        {0x7F, U'⌂'}, {0x80, U'Ç'}, {0xB3, U'│'}, {0xB9, U'╣'}, {0xBA, U'║'},      {0xBB, U'╗'},
        {0xBC, U'╝'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xC4, U'─'}, {0xC8, U'╚'},      {0xC9, U'╔'},
        {0xCC, U'╠'}, {0xCD, U'═'}, {0xCF, U'╧'}, {0xD1, U'╤'}, {0xD9, U'┘'},      {0xDA, U'┌'},
        {0xE6, U'µ'}, {0xFB, U'√'}, {0xFD, U'²'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Glyph& glyph : glyphs) {
        EXPECT_EQ(cp437_to_unicode[glyph.byte], glyph.glyph)
            << std::hex << static_cast<unsigned>(glyph.byte);
    }
}

// A slip in the table shows as a repeated glyph or a control character a terminal would obey.
TEST(Cp437, EveryOtherByteHasItsOwnPrintableGlyph) {
    std::set<char32_t> seen;
    // Byte 0 is skipped because it shares the blank with byte 0x20 and would count as a repeat.
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t glyph = cp437_to_unicode[byte];
        // 0xA0, the no-break space of byte 0xFF, is the first value accepted above 0x7E.
        EXPECT_TRUE(glyph >= 0x20 && !(glyph >= 0x7F && glyph < 0xA0)) << byte;
        EXPECT_TRUE(seen.insert(glyph).second) << byte;
    }
}

} // namespace
} // namespace rpn
