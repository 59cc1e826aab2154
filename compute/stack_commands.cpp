// The stack commands. LASTx, PI and RCL lift the stack first while recall_lift is set.
#include "compute/stack_commands.h"

#include <numbers>
#include <utility>

namespace rpn {

Outcome clear_x_command(CalcState state) {
    state.stack[stack_x] = 0.0;
    return state;
}

Outcome change_sign_command(CalcState state) {
    state.stack[stack_x] = -state.stack[stack_x];
    return state;
}

Outcome swap_xy_command(CalcState state) {
    std::swap(state.stack[stack_x], state.stack[stack_y]);
    return state;
}

// LASTx as it was before the cycle: the cycle has put it back for this command.
Outcome last_x_command(CalcState state) {
    if (state.recall_lift) {
        lift_stack(state.stack);
    }
    state.stack[stack_x] = state.last_x;
    return state;
}

Outcome enter_command(CalcState state) {
    lift_stack(state.stack);
    return state;
}

Outcome roll_down_command(CalcState state) {
    const double held = state.stack[stack_x];
    state.stack[stack_x] = state.stack[stack_y];
    drop_stack(state.stack);
    state.stack[stack_t] = held;
    return state;
}

Outcome roll_up_command(CalcState state) {
    const double held = state.stack[stack_t];
    lift_stack(state.stack);
    state.stack[stack_x] = held;
    return state;
}

Outcome pi_command(CalcState state) {
    if (state.recall_lift) {
        lift_stack(state.stack);
    }
    state.stack[stack_x] = std::numbers::pi;
    return state;
}

Outcome exit_command(CalcState state) {
    return state;
}

} // namespace rpn
