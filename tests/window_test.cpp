/*
 * Checks the framed windows, frames, colour schemes, cursor shapes and beep against a console
 * whose starting contents are known cell by cell. The window tests take a byte copy of the screen
 * and a record of the console's state, run the code, then compare both again, so a stray write or
 * a setting left behind shows up. Opening hands back the saved screen that closing needs, and the
 * session can hold it for code that works out the closed view. The replaced allocation functions
 * serve the whole program, and one shared flag makes a single allocation fail.
 */
#include "app/program.h"
#include "console/window.h"
#include "tests/screen_fixture.h"
#include "tests/screen_text.h"
#include "view/session.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
// Set by a test to make the next allocation fail, as when memory runs out.
bool refuse_next_allocation = false;
} // namespace

// These replacements let a test refuse one allocation and otherwise behave as the library's.
void* operator new(std::size_t size) {
    // The exchange clears the flag before the throw, so exactly one allocation fails and the
    // checks that follow can allocate again.
    if (std::exchange(refuse_next_allocation, false)) {
        throw std::bad_alloc();
    }
    // malloc may return null for zero bytes, but operator new must not, so an empty request asks
    // for one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

// Memory from the replaced operator new comes from malloc, so it has to go back through free,
// which also accepts null.
void operator delete(void* memory) noexcept {
    std::free(memory);
}

// The compiler may call this form when it knows the size, so it must release memory the same way
// as the one above.
void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory);
}

namespace rpn {
namespace {

using testing::screen_text;

// 30 characters with its spaces; the expected top line adds 43 line pieces to fill the 73 columns
// between the corners.
constexpr std::string_view calculator_title = "  RPN  SCIENTIFIC CALCULATOR  ";

// Two bytes a cell, the character and then its attribute, row by row. The buffer gets its full
// size first because the copy writes into it.
std::vector<std::uint8_t> whole_screen(const Console& console) {
    std::vector<std::uint8_t> cells(cell_buffer_size(1, 1, screen_columns, screen_rows));
    console.copy_screen_to_buffer(1, 1, screen_columns, screen_rows, cells);
    return cells;
}

int background(const Cell& cell) {
    // Bits 4 to 6 hold the background and the mask drops bit 7: 0x1E gives 1, and 0x9A also gives
    // 1.
    return (cell.attribute >> 4) & 0x07;
}

// The line-drawing pieces take several bytes each in UTF-8, so the string constructor that repeats
// a single char cannot build these rows.
std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// A screen full of text in many attributes, and a console whose window, attribute and cursor
// are none of the defaults, as a shell might leave them.
class Window : public testing::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::vector<std::uint8_t> cells;
        for (int row = 1; row <= screen_rows; ++row) {
            for (int column = 1; column <= screen_columns; ++column) {
                // Neighbours differ by three letters across and one down, so text put back a cell
                // out of place does not match. Column 1, row 1 gives 'e'.
                cells.push_back(static_cast<std::uint8_t>('a' + (3 * column + row) % 26));
                // The cast keeps the low byte: column 5, row 20 gives 325, stored as 69 (0x45).
                cells.push_back(static_cast<std::uint8_t>(column + 16 * row));
            }
        }
        console.copy_buffer_to_screen(1, 1, screen_columns, screen_rows, cells);
        original_screen = whole_screen(console);
        // The window comes before the cursor, whose position counts from the window's corner: 7, 3
        // here is screen column 11, row 6.
        console.set_window(5, 4, 60, 20);
        console.set_text_attribute(0x3C);
        console.move_cursor(7, 3);
        // Taken last, so that it records the window, attribute and cursor just set.
        original_console = console.info();
    }

    std::vector<std::uint8_t> original_screen;
    ConsoleInfo original_console{};
};

// Compares one field at a time, so that a failure names the setting that differs.
void expect_console_state(const ConsoleInfo& actual, const ConsoleInfo& expected) {
    EXPECT_EQ(actual.window_left, expected.window_left);
    EXPECT_EQ(actual.window_top, expected.window_top);
    EXPECT_EQ(actual.window_right, expected.window_right);
    EXPECT_EQ(actual.window_bottom, expected.window_bottom);
    EXPECT_EQ(actual.attribute, expected.attribute);
    EXPECT_EQ(actual.cursor_x, expected.cursor_x);
    EXPECT_EQ(actual.cursor_y, expected.cursor_y);
}

// The attributes expected in each part of the window: the low four bits are the foreground, the
// bits above them the background.
struct Scheme {
    const char* name;
    bool monochrome;
    std::uint8_t frame_attribute;
    std::uint8_t title_attribute;
    std::uint8_t inner_attribute;
    int margin_background;
};

const Scheme schemes[] = {
    {"colour: yellow on blue, white on red, grey on blue", false, 0x1E, 0x4F, 0x17, 1},
    {"monochrome: white on black, black on grey, grey on black", true, 0x0F, 0x70, 0x07, 0},
};

// The window spans columns 2 to 78 and rows 2 to 23: a blank margin column on each side, the frame
// in columns 3 and 77, and the text area within.
TEST_F(Window, OpenDrawsTheFramedWindowAndCloseRestoresEveryCell) {
    for (const Scheme& scheme : schemes) {
        SCOPED_TRACE(scheme.name);
        // The fixture has already run this once; running it for each scheme repaints the pattern
        // and retakes both originals, so the second scheme does not depend on the first one's
        // restore.
        SetUp();
        // The scheme must be chosen before opening, which takes its colours from the window spec
        // passed to it.
        if (scheme.monochrome) {
            use_monochrome_scheme(session);
        }

        const std::optional<SavedScreen> saved =
            open_framed_window(console, calculator_title, session.main_window_spec);
        ASSERT_TRUE(saved.has_value());
        expect_console_state(saved->console, original_console);

        EXPECT_EQ(screen_text(console, 2, 2, 78),
                  " ╔" + std::string(calculator_title) + repeated("═", 43) + "╗ ");
        for (int row = 3; row <= 22; ++row) {
            EXPECT_EQ(screen_text(console, row, 2, 78), " ║" + std::string(73, ' ') + "║ ") << row;
        }
        EXPECT_EQ(screen_text(console, 23, 2, 78), " ╚" + repeated("═", 73) + "╝ ");

        const ScreenImage& screen = console.screen();
        for (int row = 2; row <= 23; ++row) {
            for (int column = 2; column <= 78; ++column) {
                SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
                const Cell& cell = screen.at(column, row);
                // The order of the cases matters: the margin columns also cross rows 2 and 23, and
                // the title's 30 cells, columns 4 to 33, lie on the frame's top row.
                if (column == 2 || column == 78) {
                    // The margin is blank, so only its background shows.
                    EXPECT_EQ(background(cell), scheme.margin_background);
                } else if (row == 2 && column >= 4 && column <= 33) {
                    EXPECT_EQ(cell.attribute, scheme.title_attribute);
                } else if (row == 2 || row == 23 || column == 3 || column == 77) {
                    EXPECT_EQ(cell.attribute, scheme.frame_attribute);
                } else {
                    EXPECT_EQ(cell.attribute, scheme.inner_attribute);
                }
            }
        }

        // While open, the console's window is the area inside the frame, 73 columns by 20 rows,
        // with the cursor at its top left corner.
        const ConsoleInfo inside = console.info();
        EXPECT_EQ((std::array{inside.window_left, inside.window_top, inside.window_right,
                              inside.window_bottom}),
                  (std::array<std::uint8_t, 4>{4, 3, 76, 22}));
        EXPECT_EQ(inside.attribute, scheme.inner_attribute);
        EXPECT_EQ(console.cursor_column(), 1);
        EXPECT_EQ(console.cursor_row(), 1);

        // A smaller window, another attribute and a moved cursor show that closing works from the
        // saved state and not from what it finds.
        console.set_window(30, 10, 50, 12);
        console.set_text_attribute(0x9A);
        console.move_cursor(4, 2);
        close_framed_window(console, *saved);
        EXPECT_EQ(whole_screen(console), original_screen);
        expect_console_state(console.info(), original_console);
    }
}

TEST_F(Window, OpenLeavesTheScreenOutsideTheRectangleAlone) {
    const std::optional<SavedScreen> saved =
        open_framed_window(console, calculator_title, session.main_window_spec);
    ASSERT_TRUE(saved.has_value());
    const std::vector<std::uint8_t> opened = whole_screen(console);
    // Index of a cell's character byte, with its attribute one further on. With 80 columns, column
    // 3 of row 2 is at (80 + 2) * 2 = 164.
    const auto cell_index = [](int column, int row) {
        return static_cast<std::size_t>(((row - 1) * screen_columns + column - 1) * 2);
    };
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            if (row >= 2 && row <= 23 && column >= 2 && column <= 78) {
                continue;
            }
            const std::size_t index = cell_index(column, row);
            EXPECT_EQ(opened[index], original_screen[index]) << column << ", " << row;
            EXPECT_EQ(opened[index + 1], original_screen[index + 1]) << column << ", " << row;
        }
    }
    close_framed_window(console, *saved);
}

// What the terminal shows while the program is suspended must be what the exit will leave,
// and working it out must not disturb the open window.
TEST_F(Window, TheScreenWithTheMainWindowClosedIsWhatClosingLeaves) {
    // The save goes into the session because screen_with_main_window_closed is given nothing else
    // to find it by.
    session.screen_save = open_framed_window(console, calculator_title, session.main_window_spec);
    ASSERT_TRUE(session.screen_save.has_value());
    // Moves the cursor before the snapshots, so that it stands away from its position on opening
    // and a disturbed cursor would show.
    console.move_cursor(4, 2);
    const std::vector<std::uint8_t> open_screen = whole_screen(console);
    const ConsoleInfo open_console = console.info();

    const ScreenImage closed = screen_with_main_window_closed(session);
    EXPECT_EQ(whole_screen(console), open_screen);
    expect_console_state(console.info(), open_console);

    close_framed_window(console, *session.screen_save);
    session.screen_save.reset();
    const ScreenImage& after_close = console.screen();
    EXPECT_EQ(closed.cells, after_close.cells);
    EXPECT_EQ(closed.cursor_column, after_close.cursor_column);
    EXPECT_EQ(closed.cursor_row, after_close.cursor_row);
    // With the save gone there is no window to take away, so the result is the screen as it
    // stands.
    EXPECT_EQ(screen_with_main_window_closed(session).cells, after_close.cells);
}

TEST_F(Window, AnEmptyTitleLeavesTheTopLineUnbroken) {
    const std::optional<SavedScreen> saved =
        open_framed_window(console, "", session.main_window_spec);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(screen_text(console, 2, 3, 77), "╔" + repeated("═", 73) + "╗");
    // The whole top line keeps the frame's attribute; no cell takes the title's 0x4F.
    for (int column = 4; column <= 76; ++column) {
        EXPECT_EQ(console.screen().at(column, 2).attribute, 0x1E) << column;
    }
    close_framed_window(console, *saved);
}

TEST_F(Window, AFailedAllocationChangesNothing) {
    // Set directly before the call, since any allocation in between would use up the refusal.
    refuse_next_allocation = true;
    const std::optional<SavedScreen> saved =
        open_framed_window(console, calculator_title, session.main_window_spec);
    EXPECT_FALSE(saved.has_value());
    EXPECT_EQ(whole_screen(console), original_screen);
    expect_console_state(console.info(), original_console);
}

// Without the memory to save the screen under the window, the program ends at once with
// status 0: nothing drawn, no key read, no state file loaded or written.
TEST_F(Window, WithoutMemoryForTheSaveTheProgramEndsAtOnce) {
    const std::filesystem::path state_path =
        std::filesystem::path(::testing::TempDir()) / "window_test_calc.$$$";
    // A file left by an earlier run would make the last check fail, so it is removed first.
    std::filesystem::remove(state_path);
    device.add_keys("5\x1b");
    CalcState state;
    StateFile state_file(state_path);
    // Set only after the keys, state and state file exist, so that the refusal falls inside
    // run_program.
    refuse_next_allocation = true;
    const std::optional<int> status = run_program(session, state, state_file, {});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(whole_screen(console), original_screen);
    // Both keys, the 5 and the escape, are still waiting, so none was read.
    EXPECT_EQ(device.keys_left(), 2u);
    EXPECT_FALSE(std::filesystem::exists(state_path));
}

struct FrameCase {
    const char* name;
    void (*draw)(Console& console, int width, int height);
    std::array<std::string, 5> rows; // window rows 6 to 10, columns 7 to 28
};

// A frame 20 wide and 3 high drawn at 8, 7 covers columns 8 to 27 and rows 7 to 9. The rows read
// back go one cell further on each side, to catch drawing past the edges.
TEST_F(Window, FramesCoverTheirWidthAndHeightFromTheCursor) {
    const FrameCase cases[] = {
        {"single lines",
         draw_single_frame,
         {std::string(22, ' '), " ┌" + repeated("─", 18) + "┐ ", " │" + std::string(18, ' ') + "│ ",
          " └" + repeated("─", 18) + "┘ ", std::string(22, ' ')}},
        {"double lines",
         draw_double_frame,
         {std::string(22, ' '), " ╔" + repeated("═", 18) + "╗ ", " ║" + std::string(18, ' ') + "║ ",
          " ╚" + repeated("═", 18) + "╝ ", std::string(22, ' ')}},
    };
    for (const FrameCase& frame : cases) {
        SCOPED_TRACE(frame.name);
        console.set_window(4, 3, 40, 15);
        // Clearing in one attribute and drawing in another tells the frame's cells from those it
        // left alone.
        console.set_text_attribute(0x1E);
        console.clear_window();
        console.set_text_attribute(0x2B);
        console.move_cursor(8, 7);
        frame.draw(console, 20, 3);
        for (int row = 6; row <= 10; ++row) {
            // The window starts at column 4, row 3, so screen positions are the window's plus 3
            // and plus 2.
            EXPECT_EQ(screen_text(console, row + 2, 7 + 3, 28 + 3), frame.rows[row - 6]) << row;
        }
        EXPECT_EQ(console.screen().at(8 + 3, 7 + 2).attribute, 0x2B);
        EXPECT_EQ(console.screen().at(27 + 3, 9 + 2).attribute, 0x2B);
        EXPECT_EQ(console.screen().at(9 + 3, 8 + 2).attribute, 0x1E) << "the inside is untouched";
        // The cursor ends just right of the bottom right corner: column 8 + 20, row 7 + 3 - 1.
        EXPECT_EQ(console.cursor_column(), 28);
        EXPECT_EQ(console.cursor_row(), 9);
    }
}

TEST_F(Window, MonochromeSchemeChangesColoursAndInModeSevenTheCursorLines) {
    for (const std::uint8_t mode : {std::uint8_t{3}, std::uint8_t{7}}) {
        SCOPED_TRACE("video mode " + std::to_string(mode));
        SetUp();
        // The mode has to be set before the scheme is applied, because the cursor lines chosen
        // depend on it.
        device.set_video_mode(mode);
        use_monochrome_scheme(session);
        const WindowSpec& spec = session.main_window_spec;
        // The title's background of 15 appears on screen as 7, since an attribute has three
        // background bits: black on it is 0x70.
        EXPECT_EQ((std::array{spec.frame_fg, spec.frame_bg, spec.title_fg, spec.title_bg,
                              spec.text_fg, spec.text_bg}),
                  (std::array<std::int16_t, 6>{15, 0, 0, 15, 7, 0}));
        EXPECT_EQ((std::array{spec.left, spec.top, spec.right, spec.bottom}),
                  (std::array<std::int16_t, 4>{2, 2, 78, 23}));
        const bool monochrome_display = mode == 7;
        EXPECT_EQ(session.cursor_start_line, monochrome_display ? 11 : 6);
        EXPECT_EQ(session.cursor_end_line, monochrome_display ? 12 : 7);
    }
}

TEST_F(Window, CursorShapesAndVideoModeGoThroughTheDevice) {
    hide_cursor(console);
    set_cursor_shape(console, session.cursor_start_line, session.cursor_end_line);
    // Stops the test here if a shape is missing, as the next lines index both.
    ASSERT_EQ(device.cursor_shapes().size(), 2u);
    EXPECT_NE(device.cursor_shapes()[0].first & cursor_hidden_bit, 0);
    EXPECT_EQ(device.cursor_shapes()[1], (std::pair<std::uint8_t, std::uint8_t>{6, 7}));
    device.set_video_mode(7);
    EXPECT_EQ(get_video_mode(console), 7);
}

// With no key waiting, the waits add up to 35 ms over both tones.
TEST_F(Window, BeepSoundsTwoTonesForThirtyFiveMilliseconds) {
    beep(console);
    EXPECT_EQ(device.tones(), (std::vector<unsigned>{1850, 2350}));
    EXPECT_EQ(device.waited_ms(), 35u);
    EXPECT_EQ(device.beeps(), 1u);
}

// Waiting keys drop the delay to zero, but both tones are still sent.
TEST_F(Window, BeepHoldsNoKeysBackThatAreWaiting) {
    device.add_keys("12");
    beep(console);
    EXPECT_EQ(device.tones(), (std::vector<unsigned>{1850, 2350}));
    EXPECT_EQ(device.waited_ms(), 0u);
    EXPECT_EQ(device.beeps(), 1u);
}

} // namespace
} // namespace rpn
