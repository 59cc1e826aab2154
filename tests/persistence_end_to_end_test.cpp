// What a run leaves in the state file, and what the next run makes of it.
#include "harness.h"
#include "model/commands.h"
#include "persist/state_file.h"
#include "screen_text.h"
#include "tests/compute_fixture.h"

#include <gtest/gtest.h>

namespace rpn {
namespace {

using testing::RunOptions;
using testing::ScriptedRun;

// The state that the run's exit routine wrote.
CalcState saved_state(const ScriptedRun& run) {
    EXPECT_TRUE(run.ended);
    return testing::state_in_file(run.state_path);
}

TEST(StateFileEndToEnd, EscAsFirstKeyWritesXRoundedAndTheLiftFlags) {
    CalcState state = testing::state_with_stack(1.0 / 3, 2, 3, 4);
    state.digit_lift = 0;
    state.recall_lift = 0;
    state.command_code = ENTER;
    ScriptedRun run("\x1b", RunOptions{.initial_state = state});
    const CalcState saved = saved_state(run);
    EXPECT_EQ(saved.stack, (std::array<double, stack_depth>{0.33333333333, 2, 3, 4}));
    EXPECT_EQ(saved.command_code, EXIT);
    EXPECT_EQ(saved.error_shown, 0);
    EXPECT_EQ(saved.digit_lift, 1);
    EXPECT_EQ(saved.recall_lift, 1);
}

TEST(StateFileEndToEnd, EscAtAPromptWritesTheSettingsUnchanged) {
    const struct {
        const char* name;
        std::string keys;
        CommandCode code;
    } cases[] = {
        {"FIX", "7f\x1b", FIX}, {"SCI", "7E\x1b", SCI},
        {"STO", "7[\x1b", STO}, {"STO arithmetic", "7[*\x1b", STO},
        {"RCL", "7]\x1b", RCL},
    };
    CalcState state = testing::state_with_stack(1, 2, 3, 4);
    state.display_digits = 4;
    state.display_mode = DisplayMode::sci;
    state.registers[0] = 8;
    state.last_x = 6;
    state.digit_lift = 1;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedRun run(test.keys, RunOptions{.initial_state = state});
        const CalcState saved = saved_state(run);
        EXPECT_EQ(saved.stack, (std::array<double, stack_depth>{7, 1, 2, 3}));
        EXPECT_EQ(saved.last_x, 6);
        EXPECT_EQ(saved.registers, state.registers);
        EXPECT_EQ(saved.display_digits, 4);
        EXPECT_EQ(saved.display_mode, DisplayMode::sci);
        EXPECT_EQ(saved.command_code, test.code);
        EXPECT_EQ(saved.digit_lift, 1);
    }
}

TEST(StateFileEndToEnd, NextRunShowsWhatTheLastRunLeft) {
    CalcState left;
    {
        ScriptedRun first("5\r7[3f2\x1b");
        left = saved_state(first);
    }
    ScriptedRun second("", RunOptions{.initial_state = left});
    EXPECT_EQ(second.calc.stack, (std::array<double, stack_depth>{7, 5, 0, 0}));
    EXPECT_EQ(second.calc.registers[3], 7);
    EXPECT_EQ(testing::screen_text(second.console, testing::x_line_row,
                                   testing::x_line_first_column, testing::x_line_first_column + 3),
              "7.00");
    EXPECT_EQ(testing::screen_text(second.console, 8, 12, 22), "5.000000000");
    EXPECT_EQ(testing::screen_text(second.console, 21, 19, 29), "7.000000000");
    // The run ended with Esc, so the first number typed lifts the restored X.
    ScriptedRun typing("1\\", RunOptions{.initial_state = left});
    EXPECT_EQ(typing.calc.stack, (std::array<double, stack_depth>{7, 1, 5, 0}));
}

// The state in the run's file, whether or not the run has ended.
CalcState state_in_file(const ScriptedRun& run) {
    return testing::state_in_file(run.state_path);
}

TEST(StateFileEndToEnd, TheStateIsSavedWhenTheCalculatorWaitsWithNoKeyLeft) {
    CalcState lifting = testing::state_with_stack(7, 6);
    lifting.digit_lift = 1;
    const struct {
        const char* name;
        std::string keys;
        std::array<double, stack_depth> saved_stack;
    } cases[] = {
        {"after the last command", "8+", {15, 6, 0, 0}},
        // The 9 has lifted the stack, but its command has not come: the file keeps the state
        // from before the entry.
        {"in the middle of an entry", "9", {7, 6, 0, 0}},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        ScriptedRun run(test_case.keys, RunOptions{.initial_state = lifting});
        ASSERT_FALSE(run.ended);
        EXPECT_EQ(state_in_file(run).stack, test_case.saved_stack);
    }
}

} // namespace
} // namespace rpn
