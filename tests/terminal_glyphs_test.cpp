#include "terminal/terminal_glyphs.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace rpn {
namespace {

// Double and single lines share one set of pieces: 0xC9 and 0xDA both expect 'l', so the doubling
// is lost and the shape stays.
TEST(TerminalGlyphs, BoxCharactersBecomeLinesOfTheSameShape) {
    const struct {
        const char* name;
        std::uint8_t cp437;
        char acs;
    } cases[] = {
        {"double top left", 0xC9, 'l'},
        {"double top right", 0xBB, 'k'},
        {"double bottom left", 0xC8, 'm'},
        {"double bottom right", 0xBC, 'j'},
        {"double horizontal", 0xCD, 'q'},
        {"double vertical", 0xBA, 'x'},
        {"single top left", 0xDA, 'l'},
        {"single bottom right", 0xD9, 'j'},
        {"single horizontal", 0xC4, 'q'},
        {"single vertical", 0xB3, 'x'},
        {"double down and single", 0xD1, 'w'},
        {"double up and single", 0xCF, 'v'},
        {"double vertical and right", 0xCC, 't'},
        {"double vertical and left", 0xB9, 'u'},
        {"single cross", 0xC5, 'n'},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The flag counts as much as the letter: {false, 'q'} would be the letter q and not a
        // horizontal line.
        EXPECT_EQ(fallback_glyph(test.cp437), (FallbackGlyph{true, test.acs}));
    }
}

TEST(TerminalGlyphs, OtherCharactersBecomeReadableAscii) {
    const struct {
        const char* name;
        std::uint8_t cp437;
        char ascii;
    } cases[] = {
        {"ASCII letter", 'A', 'A'}, {"backslash", '\\', '\\'},  {"blank byte 0", 0x00, ' '},
        {"up arrow", 0x18, '^'},    {"down arrow", 0x19, 'v'},  {"right arrow", 0x1A, '>'},
        {"left arrow", 0x1B, '_'},  {"square root", 0xFB, 'V'}, {"superscript two", 0xFD, '2'},
        {"e acute", 0x82, 'e'},     {"pi", 0xE3, 'p'},          {"light shade", 0xB0, '#'},
        {"full block", 0xDB, '#'},  {"house", 0x7F, '^'},       {"no-break space", 0xFF, ' '},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(fallback_glyph(test.cp437), (FallbackGlyph{false, test.ascii}));
    }
}

// No byte may reach a non-UTF-8 terminal as anything but printable ASCII or a line piece.
TEST(TerminalGlyphs, EveryByteShowsAsPrintableAsciiOrALinePiece) {
    constexpr std::string_view line_pieces = "lkmjqxtuwvn";
    for (int value = 0; value <= 0xFF; ++value) {
        SCOPED_TRACE(value);
        const FallbackGlyph glyph = fallback_glyph(static_cast<std::uint8_t>(value));
        // The line pieces are exactly the bytes 0xB3 to 0xDA, both ends included. The neighbouring
        // shade 0xB0 and block 0xDB are outside and expect '#'.
        EXPECT_EQ(glyph.line_drawing, value >= 0xB3 && value <= 0xDA);
        if (glyph.line_drawing) {
            EXPECT_NE(line_pieces.find(glyph.character), std::string_view::npos);
        } else {
            EXPECT_GE(glyph.character, 0x20);
            EXPECT_LE(glyph.character, 0x7E);
        }
    }
}

} // namespace
} // namespace rpn
