/*
 * Calls the stack and snapshot functions directly on four distinct values, X first, so that a
 * misplaced or lost level shows in the comparison.
 */
#include "model/calc_state.h"

#include <gtest/gtest.h>

namespace rpn {
namespace {

TEST(CalcState, LiftCopiesXIntoYAndLosesT) {
    Stack stack{1, 2, 3, 4};
    lift_stack(stack);
    EXPECT_EQ(stack, (Stack{1, 1, 2, 3}));
}

TEST(CalcState, DropKeepsXAndCopiesTIntoZ) {
    Stack stack{1, 2, 3, 4};
    drop_stack(stack);
    EXPECT_EQ(stack, (Stack{1, 3, 4, 4}));
}

TEST(CalcState, SnapshotIsTheStackAndNothingElse) {
    CalcState calc;
    calc.stack = {1, 2, 3, 4};
    calc.last_x = 5;
    take_snapshot(calc);
    EXPECT_EQ(calc.saved_stack, (Stack{1, 2, 3, 4}));
    // A snapshot that also copied LASTx would give 5 here.
    EXPECT_EQ(calc.saved_last_x, 0);
}

} // namespace
} // namespace rpn
