// Values of 18 characters in the panel fields, then shorter ones: the screen must be the one
// that a fresh start with the same values shows, with no character left of the longer text.
#include "console/console.h"
#include "harness.h"
#include "model/calc_state.h"
#include "screen_text.h"

#include <gtest/gtest.h>

namespace rpn {
namespace {

using testing::RunOptions;
using testing::ScriptedRun;

// Compares the screens row by row as text, then cell by cell with attributes.
void expect_same_screen(const ScreenImage& actual, const ScreenImage& expected) {
    for (int row = 1; row <= screen_rows; ++row) {
        EXPECT_EQ(testing::screen_text(actual, row), testing::screen_text(expected, row))
            << "row " << row;
    }
    EXPECT_TRUE(actual.cells == expected.cells) << "the attributes differ";
}

TEST(PanelFieldsEndToEnd, AShorterValueLeavesTheScreenOfAFreshStart) {
    const CalcState long_y = testing::state_with_stack(2e118, -1.1111111111e200);
    const struct {
        const char* name;
        CalcState start;
        std::string long_keys;    // keys that bring an 18-character text into the field
        std::string shorter_keys; // then these a shorter one
        int row;                  // the field's screen row and first column
        int column;
    } cases[] = {
        {"Y: an exponent of 200, its sign changed, then 5", {}, "2e200\rm\r", "5\r", 8, 12},
        {"Y: x<>y of a long Y and a shorter X", long_y, "", "\\", 8, 12},
        {"LASTx: 1/x of a long X, then of 5", {}, "2e200\rmi", "5i", 12, 15},
        {"R4: a long value stored, then 5", {}, "2e200\rm[4", "5[4", 22, 19},
    };
    constexpr int long_text_columns = 18;
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        {
            ScriptedRun long_text(test_case.long_keys,
                                  RunOptions{.initial_state = test_case.start});
            const std::string field =
                testing::screen_text(long_text.console, test_case.row, test_case.column,
                                     test_case.column + long_text_columns - 1);
            ASSERT_EQ(field.find(' '), std::string::npos) << field;
        }
        ScriptedRun run(test_case.long_keys + test_case.shorter_keys,
                        RunOptions{.initial_state = test_case.start});
        ASSERT_FALSE(run.ended);
        const ScreenImage after_the_keys = run.console.screen();
        const CalcState left = run.calc;

        ScriptedRun fresh("", RunOptions{.initial_state = left});
        expect_same_screen(after_the_keys, fresh.console.screen());
    }
}

} // namespace
} // namespace rpn
