// How PC text attributes are shown on a terminal: the PC colour numbers mapped to curses
// colours, and each attribute to the colours of its colour pair and the curses attributes, for
// the palette the terminal offers. Pure rules, so that they are tested without a terminal.
#pragma once

#include <cstdint>
#include <optional>

namespace rpn {

// What the terminal can show.
enum class Palette {
    monochrome,      // no colour: attributes shown as reverse, bold and blink
    eight_colours,   // bright foregrounds shown as bold
    sixteen_colours, // bright foregrounds as the colours 8 to 15
};

// The palette for a terminal with the given colour support; no_color_requested (the NO_COLOR
// convention) makes it monochrome. A colour palette asks for a colour pair for each
// combination of a foreground and a background; pair 0 is the terminal's own, so that leaves
// one pair too few for every combination, which is still far more than the calculator uses.
Palette choose_palette(bool has_colours, int colour_count, int colour_pair_count,
                       bool no_color_requested);

// The PC video mode that the palette offers: 3 (colour) or 7 (monochrome).
std::uint8_t video_mode_of(Palette palette);

// The curses colour of a PC colour number 0-15 (the bright ones as 8-15).
short curses_colour(int pc_colour);

struct PairColours {
    short foreground;
    short background;
    friend bool operator==(const PairColours&, const PairColours&) = default;
};

// How one cell's attribute byte is drawn: the colours of its colour pair (none in monochrome,
// where the terminal's own colours show) and the curses attributes to add. Light grey on
// black has explicit colours like any other, so that the terminal's theme never shows.
struct CellLook {
    std::optional<PairColours> colours;
    bool bold = false;
    bool reverse = false;
    bool blink = false;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook cell_look(std::uint8_t attribute, Palette palette);

} // namespace rpn
