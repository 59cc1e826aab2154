/*
 * Exercises the console by writing through it and reading the resulting screen cells back. The
 * cases share one starting point, a screen of dots with a small window on it, and look at the
 * window together with the ring of cells around it. Cursor positions count from the window's
 * corner, while cell reads and rectangle copies count from the screen's, both starting at 1:
 * window column 2, row 1 is screen column 4, row 3.
 */
#include "console/console.h"
#include "tests/screen_fixture.h"
#include "tests/screen_text.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace rpn {
namespace {

using testing::screen_text;

// Most cases work in a 4 x 2 window at screen columns 3 to 6, rows 3 and 4, surrounded by
// dots, so that a write outside the window shows.
class Console : public testing::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The dots are written before the window is set, since afterwards they would stay inside
        // its eight cells.
        for (int cell = 0; cell < screen_columns * screen_rows; ++cell) {
            console.put_char('.');
        }
        console.set_window(3, 3, 6, 4);
    }

    // Rows 2 to 5, columns 2 to 7: the window and a ring of cells around it.
    std::array<std::string, 4> around_window() {
        return {screen_text(console, 2, 2, 7), screen_text(console, 3, 2, 7),
                screen_text(console, 4, 2, 7), screen_text(console, 5, 2, 7)};
    }

    // Both texts must be exactly four characters long, blanks included, to line up with the six
    // cells read from each screen row.
    static std::array<std::string, 4> window_showing(const char* top, const char* bottom) {
        return {"......", std::string(".") + top + ".", std::string(".") + bottom + ".", "......"};
    }

    const Cell& screen_cell(int column, int row) { return console.screen().at(column, row); }
};

TEST_F(Console, FillingTheWholeScreenScrollsOnlyAtItsLastCell) {
    // The fixture's 2000th dot fills the last cell and scrolls the screen up once.
    console.set_window(1, 1, screen_columns, screen_rows);
    // Writing the last cell scrolls at once, without waiting for another character, so the bottom
    // row is already blank and the rows above it still hold dots.
    for (int row = 1; row <= screen_rows; ++row) {
        const std::string expected(screen_columns, row == screen_rows ? ' ' : '.');
        EXPECT_EQ(screen_text(console, row), expected) << "row " << row;
    }
}

TEST_F(Console, WritingWrapsAtTheWindowsRightEdge) {
    console.clear_window();
    // The fifth letter does not fit in four columns: e goes to the second row and the cursor waits
    // behind it in column 2.
    console.put_string("abcde");
    EXPECT_EQ(around_window(), window_showing("abcd", "e   "));
    EXPECT_EQ(console.cursor_column(), 2);
    EXPECT_EQ(console.cursor_row(), 2);
}

TEST_F(Console, WritingPastTheBottomScrollsTheWindowOnly) {
    console.set_text_attribute(0x1E);
    // The window has eight cells. Writing h fills the last one and scrolls, moving efgh to the top
    // row, and i then starts the blank row.
    console.put_string("abcdefghi");
    EXPECT_EQ(around_window(), window_showing("efgh", "i   "));
    // This cell lies to the right of i and was not written, so its attribute comes from the
    // scroll.
    EXPECT_EQ(screen_cell(4, 4).attribute, 0x1E) << "the new row is blank in the attribute";
    EXPECT_EQ(console.cursor_column(), 2);
    EXPECT_EQ(console.cursor_row(), 2);
}

TEST_F(Console, ControlBytesMoveTheCursorAndShowNothing) {
    console.clear_window();
    // The backspace puts the cursor on b, and X replaces it.
    console.put_string("ab\bX");
    EXPECT_EQ(around_window(), window_showing("aX  ", "    ")) << "backspace erases nothing";

    console.put_string("\r\by");
    EXPECT_EQ(around_window(), window_showing("yX  ", "    "))
        << "backspace stops at the first column";

    // The cursor stands in column 2 after y, so z appears below the X and not at the row's start.
    console.put_string("\nz");
    EXPECT_EQ(around_window(), window_showing("yX  ", " z  ")) << "line feed keeps the column";

    // The cursor is already on the bottom row, so the text moves up instead, and column 3 is kept.
    console.put_string("\n");
    EXPECT_EQ(around_window(), window_showing(" z  ", "    ")) << "line feed at the bottom scrolls";
    EXPECT_EQ(console.cursor_column(), 3);
    EXPECT_EQ(console.cursor_row(), 2);

    console.put_char(7);
    EXPECT_EQ(device.bells(), 1u);
    EXPECT_EQ(around_window(), window_showing(" z  ", "    "));
    EXPECT_EQ(console.cursor_column(), 3);
}

// At the first column of the second row, the previous row's last cell is one step away: a
// backspace that wrapped would land there.
TEST_F(Console, BackspaceAtTheFirstColumnStaysOnItsRow) {
    console.clear_window();
    console.put_string("abcd");
    EXPECT_EQ(console.cursor_row(), 2);
    EXPECT_EQ(console.cursor_column(), 1);

    console.put_string("\bX");
    EXPECT_EQ(around_window(), window_showing("abcd", "X   "));
    EXPECT_EQ(console.cursor_column(), 2);
    EXPECT_EQ(console.cursor_row(), 2);
}

TEST_F(Console, ArrowBytesShowAsGlyphs) {
    console.put_string("\x18\x19\x1a\x1b");
    EXPECT_EQ(screen_text(console, 3, 3, 6), "↑↓→←");
}

TEST_F(Console, InvalidWindowsAreIgnored) {
    // Setting a valid window sends the cursor to 1, 1, so a cursor still at 2, 2 shows that the
    // call had no effect at all.
    console.move_cursor(2, 2);
    // Each entry breaks one rule: left or top below 1, right or bottom beyond the screen, left
    // past right, top past bottom.
    const std::array<std::array<int, 4>, 6> invalid{{
        {0, 1, 5, 5},
        {1, 0, 5, 5},
        {1, 1, screen_columns + 1, 5},
        {1, 1, 5, screen_rows + 1},
        {5, 1, 4, 5},
        {1, 5, 5, 4},
    }};
    for (const auto& [left, top, right, bottom] : invalid) {
        console.set_window(left, top, right, bottom);
        const ConsoleInfo info = console.info();
        EXPECT_EQ(
            (std::array{info.window_left, info.window_top, info.window_right, info.window_bottom}),
            (std::array<std::uint8_t, 4>{3, 3, 6, 4}));
        EXPECT_EQ(console.cursor_column(), 2);
        EXPECT_EQ(console.cursor_row(), 2);
    }

    console.set_window(1, 1, 1, 1);
    EXPECT_EQ(console.info().window_right, 1) << "a one-cell window is valid";
    EXPECT_EQ(console.cursor_column(), 1);
}

TEST_F(Console, MovesOutsideTheWindowAreIgnored) {
    // The cursor starts in the window's last cell, and each move below breaks a single limit, so a
    // move clamped to the edge would show as a changed position.
    console.move_cursor(4, 2);
    for (const auto& [column, row] :
         std::array<std::array<int, 2>, 4>{{{0, 1}, {1, 0}, {5, 1}, {1, 3}}}) {
        console.move_cursor(column, row);
        EXPECT_EQ(console.cursor_column(), 4);
        EXPECT_EQ(console.cursor_row(), 2);
    }
}

TEST_F(Console, ColourSettersChangeTheirPartOfTheAttribute) {
    console.set_text_attribute(0x47);
    console.set_text_colour(14);
    EXPECT_EQ(console.info().attribute, 0x4E) << "the foreground keeps the background";
    // 15 is cut to 7, so the background becomes 7 and the blink bit stays clear: 0x4E turns into
    // 0x7E.
    console.set_text_background(15);
    EXPECT_EQ(console.info().attribute, 0x7E) << "the background takes the low three bits";
    // Bit 7 passes through to the attribute and the low four bits replace the foreground: 0x7E
    // becomes 0xF2, with background 7 kept.
    console.set_text_colour(0x80 | 2);
    EXPECT_EQ(console.info().attribute, 0xF2) << "bit 7 of a foreground is blink";
    console.set_text_background(1);
    EXPECT_EQ(console.info().attribute, 0x92) << "the background keeps foreground and blink";

    console.put_char('q');
    EXPECT_EQ(screen_cell(3, 3), (Cell{'q', 0x92}));
}

TEST_F(Console, ClearBlanksTheWindowInTheAttribute) {
    console.move_cursor(3, 2);
    console.set_text_attribute(0x4F);
    console.clear_window();
    EXPECT_EQ(around_window(), window_showing("    ", "    "));
    for (int row = 3; row <= 4; ++row) {
        for (int column = 3; column <= 6; ++column) {
            EXPECT_EQ(screen_cell(column, row).attribute, 0x4F);
        }
    }
    // The cell just left of the window keeps its old attribute, so the clear stopped at the edge.
    EXPECT_EQ(screen_cell(2, 3).attribute, normal_attribute);
    EXPECT_EQ(console.cursor_column(), 1);
    EXPECT_EQ(console.cursor_row(), 1);
}

TEST_F(Console, InfoReportsTheWindowAttributeAndCursor) {
    console.set_text_attribute(0x1F);
    console.move_cursor(4, 2);
    // The mode is changed on the device behind the console's back, so info has to ask the device
    // for it.
    device.set_video_mode(7);
    const ConsoleInfo info = console.info();
    EXPECT_EQ(info.window_left, 3);
    EXPECT_EQ(info.window_top, 3);
    EXPECT_EQ(info.window_right, 6);
    EXPECT_EQ(info.window_bottom, 4);
    EXPECT_EQ(info.attribute, 0x1F);
    EXPECT_EQ(info.normal_attribute, normal_attribute);
    EXPECT_EQ(info.current_mode, 7);
    EXPECT_EQ(info.screen_height, screen_rows);
    EXPECT_EQ(info.screen_width, screen_columns);
    EXPECT_EQ(info.cursor_x, 4);
    EXPECT_EQ(info.cursor_y, 2);
}

TEST_F(Console, RectanglesCopyInScreenCoordinatesAndBack) {
    console.set_text_attribute(0x2A);
    console.put_string("wxyz");
    console.set_window(10, 10, 20, 20); // copies ignore the window

    // Each cell takes two bytes, character then attribute, row by row: 3 columns by 2 rows make 12
    // bytes.
    std::vector<std::uint8_t> cells(cell_buffer_size(2, 3, 4, 4));
    ASSERT_EQ(cells.size(), 12u);
    ASSERT_TRUE(console.copy_screen_to_buffer(2, 3, 4, 4, cells));
    EXPECT_EQ(cells, (std::vector<std::uint8_t>{'.', 7, 'w', 0x2A, 'x', 0x2A, //
                                                '.', 7, '.', 7, '.', 7}));

    const std::vector<std::uint8_t> replacement{'A', 1, 'B', 2, 'C', 3, 'D', 4, 'E', 5, 'F', 6};
    // A replaces the dot to the left of the old window and B and C replace w and x, while y and z
    // lie outside the rectangle and remain.
    ASSERT_TRUE(console.copy_buffer_to_screen(2, 3, 4, 4, replacement));
    EXPECT_EQ(screen_text(console, 3, 1, 7), ".ABCyz.");
    EXPECT_EQ(screen_text(console, 4, 1, 7), ".DEF...");
    EXPECT_EQ(screen_cell(4, 4), (Cell{'F', 6}));

    ASSERT_TRUE(console.copy_buffer_to_screen(2, 3, 4, 4, cells));
    EXPECT_EQ(screen_text(console, 3, 1, 7), "..wxyz.");
    EXPECT_EQ(screen_cell(3, 3), (Cell{'w', 0x2A}));
    EXPECT_EQ(screen_cell(2, 4), (Cell{'.', 7}));
}

TEST_F(Console, RectangleCopiesRefuseBadRectanglesAndShortBuffers) {
    // The buffer holds 2 by 2 cells, 8 bytes, and the 0xEE filling makes a stray write visible.
    std::vector<std::uint8_t> cells(cell_buffer_size(1, 1, 2, 2), 0xEE);
    const std::vector<std::uint8_t> untouched = cells;
    EXPECT_FALSE(console.copy_screen_to_buffer(0, 1, 1, 2, cells));
    EXPECT_FALSE(console.copy_screen_to_buffer(2, 1, 1, 2, cells));
    // This rectangle is valid, but its 2 by 3 cells need 12 bytes.
    EXPECT_FALSE(console.copy_screen_to_buffer(1, 1, 2, 3, cells)) << "the buffer is too small";
    EXPECT_EQ(cells, untouched);

    EXPECT_FALSE(console.copy_buffer_to_screen(1, 1, 2, 3, cells));
    // These three cells need 6 bytes and would fit, so the refusal comes from column 81 alone.
    EXPECT_FALSE(console.copy_buffer_to_screen(79, 1, 81, 1, cells));
    // A refused copy must leave the screen untouched, with no part written before the check.
    EXPECT_EQ(screen_text(console, 1, 1, 2), "..");
    EXPECT_EQ(screen_text(console, 3, 1, 2), "..");
}

TEST_F(Console, PutCharInPlaceFillsTheLastCellWithoutScrolling) {
    console.clear_window();
    console.put_string("abc");
    console.move_cursor(4, 2);
    // An ordinary write to this cell would scroll abc out of the window; here the row stays and
    // the cursor does not advance.
    console.put_char_in_place('Z');
    EXPECT_EQ(around_window(), window_showing("abc ", "   Z"));
    EXPECT_EQ(console.cursor_column(), 4);
    EXPECT_EQ(console.cursor_row(), 2);
}

} // namespace
} // namespace rpn
