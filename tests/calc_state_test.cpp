#include "model/calc_state.h"

#include <gtest/gtest.h>

namespace rpn {
namespace {

using Stack = std::array<double, stack_depth>;

TEST(CalcState, LiftCopiesXIntoYAndLosesT) {
    calc = CalcState{};
    calc.stack = {1, 2, 3, 4};
    lift_stack();
    EXPECT_EQ(calc.stack, (Stack{1, 1, 2, 3}));
}

TEST(CalcState, DropKeepsXAndCopiesTIntoZ) {
    calc = CalcState{};
    calc.stack = {1, 2, 3, 4};
    drop_stack();
    EXPECT_EQ(calc.stack, (Stack{1, 3, 4, 4}));
}

TEST(CalcState, RestoreBringsBackStackAndLastXOnly) {
    calc = CalcState{};
    calc.stack = {1, 2, 3, 4};
    calc.saved_last_x = 7;
    take_snapshot();
    lift_stack();
    calc.stack[stack_x] = 9;
    calc.last_x = 9;
    calc.registers[3] = 5;
    calc.display_digits = 2;
    calc.sci_mode = 1;
    calc.digit_lift = 1;
    calc.recall_lift = 0;
    calc.command_code = 12;
    calc.error_shown = 1;

    restore_snapshot();

    EXPECT_EQ(calc.stack, (Stack{1, 2, 3, 4}));
    EXPECT_EQ(calc.last_x, 7);
    EXPECT_EQ(calc.registers[3], 5);
    EXPECT_EQ(calc.display_digits, 2);
    EXPECT_EQ(calc.sci_mode, 1);
    EXPECT_EQ(calc.digit_lift, 1);
    EXPECT_EQ(calc.recall_lift, 0);
    EXPECT_EQ(calc.command_code, 12);
    EXPECT_EQ(calc.error_shown, 1);
}

} // namespace
} // namespace rpn
