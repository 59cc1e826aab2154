/*
 * Shifts stack levels in place, each read before it is overwritten.
 */
#include "model/calc_state.h"

namespace rpn {

void lift_stack(Stack& stack) {
    // X to T holding 1, 2, 3, 4 become 1, 1, 2, 3.
    stack[stack_t] = stack[stack_z];
    stack[stack_z] = stack[stack_y];
    stack[stack_y] = stack[stack_x];
}

void drop_stack(Stack& stack) {
    stack[stack_y] = stack[stack_z];
    stack[stack_z] = stack[stack_t];
}

void take_snapshot(CalcState& state) {
    state.saved_stack = state.stack;
}

} // namespace rpn
