// A run that draws the panels' values and X only before the screens that the device keeps
// must end on the very screen that drawing them at every command leaves: the same cells,
// attributes and cursor, whatever the run ends in.
#include "harness.h"
#include "model/calc_state.h"
#include "model/commands.h"
#include "same_state.h"
#include "screen_text.h"

#include <gtest/gtest.h>

namespace rpn {
namespace {

using testing::RunOptions;
using testing::ScriptedRun;

// The stack and registers mix signs with very small and very large magnitudes, so the fields
// receive texts of different lengths: 3e-300 and 4e300 need three exponent digits, 5 and 0.125 do
// not.
CalcState sci_state_with_registers() {
    CalcState state = testing::state_with_stack(1.5, -2.25e-7, 3e12, 4);
    state.display_mode = DisplayMode::sci;
    state.display_digits = 3;
    state.registers = {1, -2, 3e-300, 4e300, 5, 6, 7, 8, 9, 0.125};
    // show_stack_panel looks this code up to decide whether the registers are drawn along with the
    // stack, so the code a state starts with already matters before the first key.
    state.command_code = STO;
    return state;
}

// Runs the keys of each case twice and takes the first run as the reference, so no expected screen
// is written out here.
TEST(ValueDrawing, TheLastScreenIsTheOneThatDrawingEveryCommandLeaves) {
    const struct {
        const char* name;
        std::string keys;
        RunOptions options;
    } cases[] = {
        {"a sum, at a new entry", "2\r3+", {}},
        {"an error, its message on the last screen", "1\r0/", {}},
        {"an error acknowledged, then more", "1\r0/ 5\r6*", {}},
        {"at the FIX prompt", "4f", {}},
        {"at STO's digit after an operation", "5[+", {}},
        {"Esc at a prompt", "5f\x1b", {}},
        {"a number under way, the stack lifted", "7\r8+12", {}},
        {"an exponent under way", "7\r12e3", {}},
        {"an exponent begun on an empty line", "7\re", {}},
        {"Esc in a number under way", "12.5\x1b", {}},
        {"a refused key and Backspace", "12q\b\b", {}},
        {"FIX 2, then SCI 3", "f21\r3/E3", {}},
        {"18 characters in Y, LASTx and a register", "2e200\rm\rmi[4", {}},
        {"registers after STO and RCL, then SCI", "2.5[3]3E2", {}},
        {"registers cleared", "5[1Z", {}},
        {"monochrome by the argument", "1\r2/", {.arguments = {"M"}}},
        {"monochrome video mode", "1\r2/[1", {.video_mode = 7}},
        {"a state in SCI from the file", "9", {.initial_state = sci_state_with_registers()}},
        {"no keys", "", {.initial_state = sci_state_with_registers()}},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        ScriptedRun every_command(test_case.keys, test_case.options);
        // Copied from the case, so that the arguments, video mode and initial state stay equal and
        // only the time of drawing differs between the runs.
        RunOptions waiting = test_case.options;
        waiting.values_drawn_when_seen = true;
        ScriptedRun when_seen(test_case.keys, waiting);

        const ScreenImage& expected = every_command.device.last_screen();
        const ScreenImage& actual = when_seen.device.last_screen();
        for (int row = 1; row <= screen_rows; ++row) {
            // Comparing the text row by row makes a failure name the row; the comparison of whole
            // cells further down would only say that something differs.
            EXPECT_EQ(testing::screen_text(actual, row), testing::screen_text(expected, row))
                << "row " << row;
        }
        // Cells hold character and attribute, so if every row of text matched, a failure here
        // points to the attributes.
        EXPECT_TRUE(actual.cells == expected.cells) << "the attributes differ";
        EXPECT_EQ(actual.cursor_column, expected.cursor_column);
        EXPECT_EQ(actual.cursor_row, expected.cursor_row);
        EXPECT_EQ(when_seen.ended, every_command.ended);
        // Putting off the drawing may change only when values reach the screen, so the
        // calculator's state has to agree too.
        testing::expect_same_state(every_command.calc, when_seen.calc);
    }
}

} // namespace
} // namespace rpn
