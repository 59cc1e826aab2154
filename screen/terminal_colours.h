// How PC text attributes are shown on a terminal: the PC colour numbers mapped to curses
// colours, each attribute to a colour pair and curses attributes, for the palette the terminal
// offers. Pure rules, so that they are tested without a terminal.
#pragma once

#include <cstdint>

namespace rpn {

// What the terminal can show.
enum class Palette {
    monochrome,      // no colour: attributes shown as reverse, bold and blink
    eight_colours,   // bright foregrounds shown as bold
    sixteen_colours, // bright foregrounds as the colours 8 to 15
};

// The palette for a terminal with the given colour support; no_color_requested (the NO_COLOR
// convention) makes it monochrome.
Palette choose_palette(bool has_colours, int colour_count, int colour_pair_count,
                       bool no_color_requested);

// The PC video mode that the palette offers: 3 (colour) or 7 (monochrome).
std::uint8_t video_mode_of(Palette palette);

// The curses colour of a PC colour number 0-15 (the bright ones as 8-15).
short curses_colour(int pc_colour);

// The colour pairs that the palette uses are 0 to colour_pairs_used(palette) - 1. Pair 0 is
// light grey on black, set by assume_default_colors; the others are made with init_pair.
int colour_pairs_used(Palette palette);

struct PairColours {
    short foreground;
    short background;
    friend bool operator==(const PairColours&, const PairColours&) = default;
};
// The curses colours of a colour pair of a colour palette.
PairColours pair_colours(int pair, Palette palette);

// How one cell's attribute byte is drawn: a colour pair and the curses attributes to add.
struct CellLook {
    short pair = 0;
    bool bold = false;
    bool reverse = false;
    bool blink = false;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook cell_look(std::uint8_t attribute, Palette palette);

} // namespace rpn
