// The screen encoder's bytes, fed to the benchmarks' xterm model, show exactly the images
// given, update after update, and send only what changed.
#include "bench/screen_model.h"
#include "terminal/cp437.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_curses.h"
#include "terminal/terminal_output.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <term.h>

namespace rpn {
namespace {

// Read from xterm's description once: each setupterm makes a description of its own, and the
// one it replaces is lost.
TerminalCapabilities xterm_capabilities() {
    static const TerminalCapabilities capabilities = [] {
        int error = 0;
        setupterm("xterm-256color", -1, &error);
        return TerminalCapabilities::of_terminal();
    }();
    return capabilities;
}

// Whether the model shows every cell of the image as the terminal device draws it.
void expect_model_shows(const bench::ScreenModel& model, const ScreenImage& image) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
            const Cell cell = image.at(column, row);
            const bench::ModelCell& shown =
                model.cells()[static_cast<std::size_t>((row - 1) * screen_columns + column - 1)];
            const CellLook look = cell_look(cell.attribute, Palette::sixteen_colours);
            EXPECT_EQ(shown.rendition.background, look.colours->background);
            if (cell.character != ' ') {
                EXPECT_EQ(shown.glyph, cp437_to_unicode[cell.character]);
                EXPECT_EQ(shown.rendition.foreground, look.colours->foreground);
            }
        }
    }
    EXPECT_EQ(model.cursor_column(), image.cursor_column - 1);
    EXPECT_EQ(model.cursor_row(), image.cursor_row - 1);
}

TEST(ScreenEncoder, EveryUpdateShowsTheImageAndSendsOnlyItsChanges) {
    ScreenEncoder encoder(xterm_capabilities(), Palette::sixteen_colours, true);
    bench::ScreenModel model(screen_columns, screen_rows);
    std::mt19937 random(7);
    // Few glyphs and colours, so that runs, repeats and erases all occur.
    const std::uint8_t glyphs[] = {' ', ' ', '0', 'x', 0xC4, 0xCD, 0xB3};
    const std::uint8_t attributes[] = {0x07, 0x0F, 0x1E, 0x17, 0x4F};
    ScreenImage image;
    for (int update = 0; update < 40; ++update) {
        SCOPED_TRACE("update " + std::to_string(update));
        const int changes = update == 0 ? 2000 : static_cast<int>(random() % 60);
        for (int change = 0; change < changes; ++change) {
            const std::size_t index = random() % image.cells.size();
            image.cells[index] = {glyphs[random() % std::size(glyphs)],
                                  attributes[random() % std::size(attributes)]};
        }
        image.cursor_column = static_cast<int>(random() % screen_columns) + 1;
        image.cursor_row = static_cast<int>(random() % screen_rows) + 1;
        const std::vector<bench::ModelCell> before = model.cells();
        const std::string bytes = encoder.update(image, screen_columns, screen_rows);
        model.feed(bytes);
        expect_model_shows(model, image);
        const bench::ScreenChange changed = bench::compare_screens(before, model.cells());
        if (update > 0) {
            // Every changed cell costs at most its glyph, a move and a colour or two.
            EXPECT_LE(bytes.size(), changed.glyph_bytes + 20 * changed.cells + 10);
        }
    }
    EXPECT_EQ(model.unknown_sequences(), 0U);
}

TEST(ScreenEncoder, AnUnchangedImageSendsNothing) {
    ScreenEncoder encoder(xterm_capabilities(), Palette::sixteen_colours, true);
    ScreenImage image;
    image.at(3, 4) = {'7', 0x1E};
    encoder.update(image, screen_columns, screen_rows);
    EXPECT_EQ(encoder.update(image, screen_columns, screen_rows), "");
    encoder.forget();
    EXPECT_NE(encoder.update(image, screen_columns, screen_rows), "");
}

// On a terminal larger than the screen that erases in colour (xterm), the cells past the
// screen keep the terminal's own colours, as they had before the calculator.
TEST(ScreenEncoder, PastTheScreenTheTerminalKeepsItsOwnColours) {
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{100, 40}, Size{90, 25}, Size{80, 30}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ScreenEncoder encoder(xterm_capabilities(), Palette::sixteen_colours, true);
        bench::ScreenModel model(size.width, size.height);
        model.feed(encoder.update(ScreenImage{}, size.width, size.height));
        int own_colours = 0;
        int black = 0;
        for (int row = 0; row < size.height; ++row) {
            for (int column = 0; column < size.width; ++column) {
                const int background =
                    model.cells()[static_cast<std::size_t>(row * size.width + column)]
                        .rendition.background;
                const bool on_screen = row < screen_rows && column < screen_columns;
                own_colours += !on_screen && background == bench::Rendition::default_colour;
                black += on_screen && background == COLOR_BLACK;
            }
        }
        EXPECT_EQ(own_colours, size.width * size.height - screen_columns * screen_rows);
        EXPECT_EQ(black, screen_columns * screen_rows);
    }
}

// The size notice on terminals that erase in their own colours, where every cell is written:
// the corner must not scroll the notice away where a glyph there wraps at once (no xenl).
TEST(ScreenEncoder, TheSizeNoticeStaysOnTerminalsThatWrapAtOnce) {
    constexpr int width = 60;
    constexpr int height = 20;
    constexpr std::string_view text = "The calculator needs a terminal of at least 78 x 23.";
    struct Terminal {
        const char* name;
        bool wraps_at_once;
        bool can_stop_wrapping;
    };
    const Terminal terminals[] = {
        {"wraps late", false, true},
        {"wraps at once, wrapping can be turned off", true, true},
        {"wraps at once for good", true, false},
    };
    for (const Terminal& terminal : terminals) {
        SCOPED_TRACE(terminal.name);
        TerminalCapabilities capabilities = xterm_capabilities();
        capabilities.erases_in_colour = false;
        capabilities.wrap_glitch = !terminal.wraps_at_once;
        if (!terminal.can_stop_wrapping) {
            capabilities.auto_margins_off.clear();
            capabilities.auto_margins_on.clear();
        }
        ScreenEncoder encoder(capabilities, Palette::sixteen_colours, true);
        bench::ScreenModel model(width, height);
        if (terminal.wraps_at_once) {
            model.wrap_at_once();
        }
        model.feed(encoder.notice(text, width, height));
        EXPECT_EQ(model.row_text(0).substr(0, text.size()), text);
        // Every blank is black but the corner that cannot be written without a scroll.
        const std::size_t cells_left = terminal.can_stop_wrapping ? 0 : 1;
        const auto black = std::count_if(
            model.cells().begin(), model.cells().end(),
            [](const bench::ModelCell& cell) { return cell.rendition.background == COLOR_BLACK; });
        EXPECT_EQ(static_cast<std::size_t>(black), model.cells().size() - cells_left);
    }
}

// Where the terminal cannot hide its cursor (vt100), it shows after the notice's text, whether
// the terminal erases in colour or every cell is written.
TEST(ScreenEncoder, TheCursorStandsAfterTheSizeNotice) {
    constexpr std::string_view text = "The calculator needs a terminal of at least 78 x 23.";
    for (const bool erases_in_colour : {true, false}) {
        SCOPED_TRACE(erases_in_colour ? "erases in colour" : "erases in its own colours");
        TerminalCapabilities capabilities = xterm_capabilities();
        capabilities.erases_in_colour = erases_in_colour;
        ScreenEncoder encoder(capabilities, Palette::sixteen_colours, true);
        bench::ScreenModel model(70, 20);
        model.feed(encoder.notice(text, 70, 20));
        EXPECT_EQ(model.cursor_column(), static_cast<int>(text.size()));
        EXPECT_EQ(model.cursor_row(), 0);
    }
}

} // namespace
} // namespace rpn
