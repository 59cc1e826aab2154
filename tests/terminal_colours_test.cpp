/*
 * Checks how a PC text attribute byte becomes curses colours and attributes. The tests follow the
 * path in order: a PC colour number to a curses colour, a terminal's abilities to a palette, then
 * an attribute and a palette to a cell look with optional colours, bold, reverse and blink. The
 * terminal's abilities are passed in as plain arguments, so no curses screen has to be started.
 * Tables of named cases pin chosen values, and loops over attribute ranges check the rules that
 * must hold throughout them.
 */
#include "terminal/terminal_colours.h"
#include "terminal/terminal_curses.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace rpn {
namespace {

// The palettes whose looks carry colours. Monochrome is left out because the loop over this array
// requires each look to have them.
constexpr Palette colour_palettes[] = {Palette::eight_colours, Palette::sixteen_colours};

// The PC counts blue as 1 and red as 4, while curses has red as 1 and blue as 4, so the numbers
// cannot be passed through. Brown, 6, becomes COLOR_YELLOW, 3. A bright colour is its dark one
// plus 8 on both sides: 14 is 6 + 8 and becomes 3 + 8 = 11.
TEST(TerminalColours, PcColourNumbersBecomeTheirCursesColours) {
    const struct {
        const char* name;
        int pc_colour;
        short expected;
    } cases[] = {
        {"black", 0, COLOR_BLACK},
        {"blue", 1, COLOR_BLUE},
        {"green", 2, COLOR_GREEN},
        {"cyan", 3, COLOR_CYAN},
        {"red", 4, COLOR_RED},
        {"magenta", 5, COLOR_MAGENTA},
        {"brown", 6, COLOR_YELLOW},
        {"light grey", 7, COLOR_WHITE},
        {"dark grey", 8, COLOR_BLACK + 8},
        {"light blue", 9, COLOR_BLUE + 8},
        {"light red", 12, COLOR_RED + 8},
        {"yellow", 14, COLOR_YELLOW + 8},
        {"white", 15, COLOR_WHITE + 8},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(curses_colour(test.pc_colour), test.expected);
    }
}

// A palette needs a pair for each foreground on each of 8 backgrounds: 16 x 8 = 128 or 8 x 8 = 64.
// So 16 colours with 64 pairs fall back to eight colours, and 63 pairs leave only monochrome.
// NO_COLOR overrides even a terminal with 256 colours.
TEST(TerminalColours, PaletteFollowsWhatTheTerminalOffers) {
    const struct {
        const char* name;
        bool has_colours;
        int colours;
        int pairs;
        bool no_color;
        Palette expected;
    } cases[] = {
        {"256 colours", true, 256, 65536, false, Palette::sixteen_colours},
        {"16 colours, 128 pairs", true, 16, 128, false, Palette::sixteen_colours},
        {"16 colours with too few pairs", true, 16, 64, false, Palette::eight_colours},
        {"8 colours, 64 pairs", true, 8, 64, false, Palette::eight_colours},
        {"8 colours with too few pairs", true, 8, 63, false, Palette::monochrome},
        {"no colours", false, -1, -1, false, Palette::monochrome},
        {"NO_COLOR on a colour terminal", true, 256, 65536, true, Palette::monochrome},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(choose_palette(test.has_colours, test.colours, test.pairs, test.no_color),
                  test.expected);
    }
    // The modes are those of the PC BIOS: 3 is colour text and 7 is monochrome text, so both
    // colour palettes share one number.
    EXPECT_EQ(video_mode_of(Palette::sixteen_colours), 3);
    EXPECT_EQ(video_mode_of(Palette::eight_colours), 3);
    EXPECT_EQ(video_mode_of(Palette::monochrome), 7);
}

// The calculator's own colours, as each colour palette draws them. Light grey on black, the
// blank screen, has explicit colours like the rest: the terminal's own colours never show.
TEST(TerminalColours, AttributesBecomeExplicitColours) {
    using enum Palette;
    // The low four bits are the foreground, bits 4 to 6 the background and bit 7 blink. 0x1E is
    // foreground 14 on background 1; eight colours drop the + 8 and leave brown. 0xC7 has 1100 in
    // its high half: blink, and background 4, red.
    const struct {
        const char* name;
        std::uint8_t attribute;
        Palette palette;
        PairColours expected;
    } cases[] = {
        {"light grey on black", 0x07, sixteen_colours, {COLOR_WHITE, COLOR_BLACK}},
        {"light grey on black, 8 colours", 0x07, eight_colours, {COLOR_WHITE, COLOR_BLACK}},
        {"white on black", 0x0F, sixteen_colours, {COLOR_WHITE + 8, COLOR_BLACK}},
        {"white on black, 8 colours: grey", 0x0F, eight_colours, {COLOR_WHITE, COLOR_BLACK}},
        {"black on black", 0x00, sixteen_colours, {COLOR_BLACK, COLOR_BLACK}},
        {"white on red", 0x4F, sixteen_colours, {COLOR_WHITE + 8, COLOR_RED}},
        {"yellow on blue", 0x1E, sixteen_colours, {COLOR_YELLOW + 8, COLOR_BLUE}},
        {"yellow on blue, 8 colours: brown", 0x1E, eight_colours, {COLOR_YELLOW, COLOR_BLUE}},
        {"black on light grey", 0x70, eight_colours, {COLOR_BLACK, COLOR_WHITE}},
        {"the blink bit is no bright background", 0xC7, sixteen_colours, {COLOR_WHITE, COLOR_RED}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(cell_look(test.attribute, test.palette).colours, test.expected);
    }
}

// No two attributes that differ in colour look alike, whatever the palette does with the
// bright foregrounds.
TEST(TerminalColours, DifferentColoursNeverLookAlike) {
    for (const Palette palette : colour_palettes) {
        SCOPED_TRACE(static_cast<int>(palette));
        std::set<std::tuple<short, short, bool>> looks;
        // Bit 7 adds only blink, so the loop stops before it: 16 foregrounds x 8 backgrounds make
        // the 128 looks expected below. Bold belongs to the key, since with eight colours 0x07 and
        // 0x0F are both white on black and differ in nothing else.
        for (int attribute = 0; attribute < 0x80; ++attribute) {
            const CellLook look = cell_look(static_cast<std::uint8_t>(attribute), palette);
            // Has to end the test on failure, because the next line dereferences the optional.
            ASSERT_TRUE(look.colours.has_value()) << attribute;
            looks.insert({look.colours->foreground, look.colours->background, look.bold});
        }
        EXPECT_EQ(looks.size(), 0x80u);
    }
}

// Sixteen colours show a bright foreground by its colour alone, so bold stays off; the other two
// palettes need bold for it. In monochrome, backgrounds 7 and 1 come out as reverse, so 0x1E is
// both bold and reversed.
TEST(TerminalColours, BrightnessBlinkAndMonochromeBecomeCursesAttributes) {
    const struct {
        const char* name;
        std::uint8_t attribute;
        Palette palette;
        bool bold;
        bool reverse;
        bool blink;
    } cases[] = {
        // The colour scheme's title, white on red, and frame, yellow on blue.
        {"white on red, 16 colours: a bright colour", 0x4F, Palette::sixteen_colours, false, false,
         false},
        {"white on red, 8 colours: bold", 0x4F, Palette::eight_colours, true, false, false},
        {"yellow on blue, 8 colours: bold", 0x1E, Palette::eight_colours, true, false, false},
        {"blink", 0x87, Palette::sixteen_colours, false, false, true},
        {"blink, 8 colours", 0x87, Palette::eight_colours, false, false, true},
        {"monochrome grey on black: plain", 0x07, Palette::monochrome, false, false, false},
        {"monochrome white: bold", 0x0F, Palette::monochrome, true, false, false},
        {"monochrome title, black on grey: reverse", 0x70, Palette::monochrome, false, true, false},
        {"monochrome yellow on blue", 0x1E, Palette::monochrome, true, true, false},
        {"monochrome blink", 0x87, Palette::monochrome, false, false, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const CellLook look = cell_look(test.attribute, test.palette);
        EXPECT_EQ(look.bold, test.bold);
        EXPECT_EQ(look.reverse, test.reverse);
        EXPECT_EQ(look.blink, test.blink);
    }
}

TEST(TerminalColours, MonochromeUsesNoColours) {
    // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop would
    // never end.
    for (int attribute = 0; attribute <= 0xFF; ++attribute) {
        SCOPED_TRACE(attribute);
        EXPECT_EQ(cell_look(static_cast<std::uint8_t>(attribute), Palette::monochrome).colours,
                  std::nullopt);
    }
}

} // namespace
} // namespace rpn
