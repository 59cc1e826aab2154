// The screen right after start-up, with everything zero in FIX with 9 digits, compared cell
// for cell with the screen map: characters and attributes, in both colour schemes.
#include "console/console.h"
#include "console/window.h"
#include "harness.h"
#include "screen_text.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rpn {
namespace {

// The 25 rows of the start-up screen as UTF-8 text, trailing blanks left out; the tmux test
// compares the real terminal with the same file.
std::vector<std::string> startup_rows() {
    std::ifstream file(RPNCALC_TEST_FIXTURES "/startup_screen.txt");
    std::vector<std::string> rows;
    for (std::string row; std::getline(file, row);) {
        rows.push_back(row);
    }
    return rows;
}

std::string without_trailing_blanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

struct Region {
    int left, top, right, bottom;
    std::uint8_t attribute;
};

std::uint8_t attribute(int foreground, int background) {
    return static_cast<std::uint8_t>(foreground | ((background & 0x07) << 4));
}

// Attribute regions of the start-up screen in screen coordinates; a later region covers an
// earlier one.
std::vector<Region> startup_regions(const WindowSpec& spec) {
    const std::uint8_t frame = attribute(spec.frame_fg, spec.frame_bg);
    const std::uint8_t inside = attribute(spec.text_fg, spec.text_bg);
    const std::uint8_t on_black = attribute(spec.text_fg, 0);
    const std::uint8_t value = attribute(7, 0);
    return {
        {1, 1, 80, 25, 0x07},
        // The window rectangle is cleared before the frame is drawn: blanks in the console's
        // foreground of the moment on the frame background.
        {2, 2, 78, 23, attribute(7, spec.frame_bg)},
        {3, 2, 77, 2, frame},
        {3, 23, 77, 23, frame},
        {3, 2, 3, 23, frame},
        {77, 2, 77, 23, frame},
        {4, 2, 33, 2, attribute(spec.title_fg, spec.title_bg)},
        {4, 3, 76, 22, inside},
        {3, 17, 77, 17, frame},
        {34, 2, 34, 17, frame},
        {39, 17, 39, 23, frame},
        // The stack area is cleared while the frame colour is still the foreground.
        {4, 3, 33, 13, attribute(spec.frame_fg, 0)},
        {5, 3, 32, 3, on_black},
        {5, 13, 32, 13, on_black},
        {5, 3, 5, 13, on_black},
        {32, 3, 32, 13, on_black},
        {8, 4, 9, 4, on_black},
        {8, 6, 9, 6, on_black},
        {8, 8, 9, 8, on_black},
        {8, 10, 9, 10, on_black},
        {11, 9, 30, 9, on_black},
        {11, 11, 30, 11, on_black},
        {11, 9, 11, 11, on_black},
        {30, 9, 30, 11, on_black},
        {8, 12, 13, 12, on_black},
        // T, Z and Y are blanked over 18 columns, the 18th for the longest texts; LASTx's 18th
        // column is the stack box's side.
        {12, 4, 29, 4, value},
        {12, 6, 29, 6, value},
        {12, 8, 29, 8, value},
        {15, 12, 31, 12, value},
        {12, 10, 29, 10, attribute(15, 0)},
        {48, 16, 60, 16, attribute(15, spec.text_bg)},
    };
}

void expect_startup_screen(testing::ScriptedRun& run, const WindowSpec& spec) {
    const ScreenImage& screen = run.console.screen();
    const std::vector<std::string> rows = startup_rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(screen_rows));
    for (int row = 1; row <= screen_rows; ++row) {
        EXPECT_EQ(without_trailing_blanks(testing::screen_text(run.console, row)), rows[row - 1])
            << "row " << row;
    }
    std::array<std::uint8_t, screen_columns * screen_rows> expected{};
    for (const Region& region : startup_regions(spec)) {
        for (int row = region.top; row <= region.bottom; ++row) {
            for (int column = region.left; column <= region.right; ++column) {
                expected[(row - 1) * screen_columns + column - 1] = region.attribute;
            }
        }
    }
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            EXPECT_EQ(screen.at(column, row).attribute,
                      expected[(row - 1) * screen_columns + column - 1])
                << "column " << column << ", row " << row;
        }
    }
    EXPECT_EQ(screen.cursor_column, 12);
    EXPECT_EQ(screen.cursor_row, 10);
}

constexpr WindowSpec monochrome_spec{15, 0, 0, 15, 7, 0, 2, 2, 78, 23};

TEST(StartupScreen, ColourScheme) {
    testing::ScriptedRun run("");
    expect_startup_screen(run, colour_window_spec);
}

TEST(StartupScreen, MonochromeByArgument) {
    testing::ScriptedRun run("", testing::RunOptions{.arguments = {"mono"}});
    expect_startup_screen(run, monochrome_spec);
}

TEST(StartupScreen, MonochromeByVideoMode) {
    testing::ScriptedRun run("", testing::RunOptions{.video_mode = 7});
    expect_startup_screen(run, monochrome_spec);
}

TEST(StartupScreen, TwoArgumentsLeaveTheChoiceToTheVideoMode) {
    testing::ScriptedRun run("", testing::RunOptions{.arguments = {"M", "M"}});
    expect_startup_screen(run, colour_window_spec);
}

TEST(StartupScreen, EscRestoresTheScreenUnderTheWindow) {
    testing::ScriptedRun run("\x1b");
    EXPECT_TRUE(run.ended);
    for (const Cell& cell : run.console.screen().cells) {
        ASSERT_EQ(cell, Cell{});
    }
}

} // namespace
} // namespace rpn
