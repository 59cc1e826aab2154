#include "model/calc_state.h"

namespace rpn {

CalcState calc;

void lift_stack() {
    calc.stack[stack_t] = calc.stack[stack_z];
    calc.stack[stack_z] = calc.stack[stack_y];
    calc.stack[stack_y] = calc.stack[stack_x];
}

void drop_stack() {
    calc.stack[stack_y] = calc.stack[stack_z];
    calc.stack[stack_z] = calc.stack[stack_t];
}

void take_snapshot() {
    calc.saved_stack = calc.stack;
}

void restore_snapshot() {
    calc.last_x = calc.saved_last_x;
    calc.stack = calc.saved_stack;
}

} // namespace rpn
