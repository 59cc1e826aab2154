#include "terminal/terminal_colours.h"

#include "terminal/terminal_curses.h"

#include <array>

namespace rpn {

namespace {

// The PC's colour numbers are not ANSI's: PC 1 is blue where ANSI 1 is red.
// clang-format off
constexpr std::array<short, 8> curses_of_pc_colour{
    COLOR_BLACK,   // 0 black
    COLOR_BLUE,    // 1 blue
    COLOR_GREEN,   // 2 green
    COLOR_CYAN,    // 3 cyan
    COLOR_RED,     // 4 red
    COLOR_MAGENTA, // 5 magenta
    COLOR_YELLOW,  // 6 brown: ANSI's yellow is the PC's dark yellow
    COLOR_WHITE,   // 7 light grey: ANSI's white is the PC's light grey
};
// clang-format on

constexpr int base_colour_count = 8;
constexpr int bright_bit = 0x08;
constexpr int foreground_mask = 0x0F;
constexpr int background_shift = 4;
constexpr int background_mask = 0x07;
constexpr int blink_bit = 0x80;

constexpr int pc_black = 0;

// Foreground colours that the palette tells apart: the bright ones only where the terminal has
// them; elsewhere they are the base colours in bold.
int foregrounds_shown(Palette palette) {
    return palette == Palette::sixteen_colours ? 2 * base_colour_count : base_colour_count;
}

int colour_combinations(Palette palette) {
    return foregrounds_shown(palette) * base_colour_count;
}

} // namespace

Palette choose_palette(bool has_colours, int colour_count, int colour_pair_count,
                       bool no_color_requested) {
    if (!has_colours || no_color_requested) {
        return Palette::monochrome;
    }
    if (colour_count >= 2 * base_colour_count &&
        colour_pair_count >= colour_combinations(Palette::sixteen_colours)) {
        return Palette::sixteen_colours;
    }
    if (colour_count >= base_colour_count &&
        colour_pair_count >= colour_combinations(Palette::eight_colours)) {
        return Palette::eight_colours;
    }
    return Palette::monochrome;
}

std::uint8_t video_mode_of(Palette palette) {
    return palette == Palette::monochrome ? 7 : 3;
}

short curses_colour(int pc_colour) {
    const short base = curses_of_pc_colour[pc_colour % base_colour_count];
    return (pc_colour & bright_bit) != 0 ? static_cast<short>(base + base_colour_count) : base;
}

CellLook cell_look(std::uint8_t attribute, Palette palette) {
    const int foreground = attribute & foreground_mask;
    const int background = (attribute >> background_shift) & background_mask;
    const bool bright = (foreground & bright_bit) != 0;
    const bool blink = (attribute & blink_bit) != 0;

    if (palette == Palette::monochrome) {
        return {.colours = std::nullopt,
                .bold = bright,
                .reverse = background != pc_black,
                .blink = blink};
    }
    return {.colours = PairColours{curses_colour(foreground % foregrounds_shown(palette)),
                                   curses_colour(background)},
            .bold = bright && palette == Palette::eight_colours,
            .reverse = false,
            .blink = blink};
}

} // namespace rpn
