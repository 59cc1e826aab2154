// Writes the calculator's first screen as a C header for the floor program (floor.c): every
// cell's glyph with the colour pair and curses attributes that the terminal device gives it on
// a terminal of 16 colours (as xterm-256color is), the colour pairs in the order the device
// first uses them, the cursor, and the entry field that the floor rewrites for each key.
//
//   floor_screen > floor_screen.h
//
// The screen comes from the calculator's own start on the scripted device, with no state file,
// as in every benchmark run, so the floor draws what the calculator draws and cannot drift
// from it.
#include "app/program.h"
#include "console/console.h"
#include "terminal/cp437.h"
#include "terminal/scripted_device.h"
#include "terminal/terminal_colours.h"
#include "view/session.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using rpn::screen_columns;
using rpn::screen_rows;

constexpr rpn::Palette floor_palette = rpn::Palette::sixteen_colours;

// The screen as the calculator presents it when it first waits for a key, and whether its
// cursor is then shown.
struct FirstScreen {
    rpn::ScreenImage image;
    bool cursor_visible;
};

FirstScreen first_screen() {
    rpn::ScriptedDevice device;
    rpn::Session session(device);
    rpn::CalcState state;
    rpn::StateFile no_state_file;
    if (rpn::run_program(session, state, no_state_file, {})) {
        throw std::runtime_error("the calculator ended without waiting for a key");
    }
    const bool visible = device.cursor_shapes().empty() ||
                         (device.cursor_shapes().back().first & rpn::cursor_hidden_bit) == 0;
    return {session.console.screen(), visible};
}

std::string curses_attributes(const rpn::CellLook& look) {
    std::string attributes;
    const auto add = [&](bool present, const char* name) {
        if (present) {
            attributes += (attributes.empty() ? "" : "|") + std::string(name);
        }
    };
    add(look.bold, "A_BOLD");
    add(look.reverse, "A_REVERSE");
    add(look.blink, "A_BLINK");
    return attributes.empty() ? "A_NORMAL" : attributes;
}

// Colour pairs are numbered from 1 in the order the device allocates them: the pair of the
// normal attribute, which it sets as the background, then each new one as the cells are drawn.
class PairTable {
  public:
    PairTable() { number_of(rpn::normal_attribute); }

    int number_of(std::uint8_t attribute) {
        const rpn::PairColours colours = *rpn::cell_look(attribute, floor_palette).colours;
        const auto found = std::find(pairs_.begin(), pairs_.end(), colours);
        if (found != pairs_.end()) {
            return static_cast<int>(found - pairs_.begin()) + 1;
        }
        pairs_.push_back(colours);
        return static_cast<int>(pairs_.size());
    }

    const std::vector<rpn::PairColours>& pairs() const { return pairs_; }

  private:
    std::vector<rpn::PairColours> pairs_;
};

// The entry field: the cells from the cursor on, to the right, in the cursor cell's attribute.
int entry_field_width(const rpn::ScreenImage& image) {
    const std::uint8_t attribute = image.at(image.cursor_column, image.cursor_row).attribute;
    int column = image.cursor_column;
    while (column <= screen_columns && image.at(column, image.cursor_row).attribute == attribute) {
        ++column;
    }
    return column - image.cursor_column;
}

void print_header(const FirstScreen& screen) {
    const rpn::ScreenImage& image = screen.image;
    PairTable pairs;
    std::string cells;
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const rpn::Cell cell = image.at(column, row);
            const rpn::CellLook look = rpn::cell_look(cell.attribute, floor_palette);
            char line[64];
            std::snprintf(line, sizeof line, "    {0x%04X, %d, %s},\n",
                          static_cast<unsigned>(rpn::cp437_to_unicode[cell.character]),
                          pairs.number_of(cell.attribute), curses_attributes(look).c_str());
            cells += line;
        }
    }

    std::printf("/* The calculator's first screen for the floor program, written by floor_screen"
                " from the\n   calculator's own start: do not edit. */\n");
    std::printf("#include <curses.h>\n#include <stddef.h>\n\n");
    std::printf("enum { floor_rows = %d, floor_columns = %d };\n\n", screen_rows, screen_columns);
    std::printf("/* Foreground and background of colour pairs 1, 2, ... */\n");
    std::printf("static const short floor_pair_colours[][2] = {\n");
    for (const rpn::PairColours& pair : pairs.pairs()) {
        std::printf("    {%d, %d},\n", pair.foreground, pair.background);
    }
    std::printf("};\n\n");
    std::printf("struct floor_cell {\n    wchar_t glyph;\n    short pair;\n    attr_t attributes;\n"
                "};\n\n");
    std::printf("/* Row by row from the top. */\n");
    std::printf("static const struct floor_cell floor_cells[floor_rows * floor_columns] = {\n%s};"
                "\n\n",
                cells.c_str());
    std::printf("/* 0-based, as curses counts. */\n");
    std::printf("enum { floor_cursor_row = %d, floor_cursor_column = %d, floor_cursor_visible = %d "
                "};\n",
                image.cursor_row - 1, image.cursor_column - 1, screen.cursor_visible ? 1 : 0);
    std::printf("/* The entry field starts at the cursor. */\n");
    std::printf("enum { floor_field_width = %d };\n", entry_field_width(image));
}

} // namespace

int main() {
    try {
        print_header(first_screen());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "floor_screen: %s\n", error.what());
        return 1;
    }
}
