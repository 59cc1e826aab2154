/*
 * Each command edits its own copy of the state and returns it, so an error leaves nothing half
 * stored. FIX and SCI share one helper, while STO with an operation goes through combine and then
 * the infinity check.
 */
#include "compute/registers.h"

#include <cmath>

namespace rpn {

namespace {

double combine(RegisterOperation operation, double register_value, double x) {
    switch (operation) {
    case RegisterOperation::add:
        return register_value + x;
    case RegisterOperation::subtract:
        return register_value - x;
    case RegisterOperation::multiply:
        return register_value * x;
    case RegisterOperation::divide:
        return register_value / x;
    }
    // Reached only by an operation without a case above; the register then keeps its value.
    return register_value;
}

Outcome display_format_command(CalcState state, DisplayMode mode, int digits) {
    state.display_mode = mode;
    state.display_digits = static_cast<std::int16_t>(digits);
    return state;
}

} // namespace

Outcome fix_command(CalcState state, CommandOperand operand) {
    return display_format_command(state, DisplayMode::fix, operand.digit);
}

Outcome sci_command(CalcState state, CommandOperand operand) {
    return display_format_command(state, DisplayMode::sci, operand.digit);
}

Outcome store_command(CalcState state, CommandOperand operand) {
    const double x = state.stack[stack_x];
    double& stored = state.registers[operand.digit];
    if (!operand.operation) {
        stored = x;
        return state;
    }
    // Tested before dividing: 5 / 0 would give plus infinity and be reported as OVERFLOW, and 0 /
    // 0 a NaN that the infinity check lets through.
    if (*operand.operation == RegisterOperation::divide && (x == 0 || std::isnan(x))) {
        return DIV_BY_ZERO;
    }
    const double result = combine(*operand.operation, stored, x);
    if (const std::optional<ErrorKind> error = infinity_error(result)) {
        return *error;
    }
    stored = result;
    return state;
}

Outcome recall_command(CalcState state, CommandOperand operand) {
    // The lift must come before the write below, while X still holds its old value.
    if (state.recall_lift != 0) {
        lift_stack(state.stack);
    }
    state.stack[stack_x] = state.registers[operand.digit];
    return state;
}

Outcome clear_registers_command(CalcState state) {
    state.registers.fill(0.0);
    return state;
}

} // namespace rpn
