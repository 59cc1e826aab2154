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
    return register_value;
}

} // namespace

Outcome store_command(CalcState state, int index) {
    state.registers[index] = state.stack[stack_x];
    return state;
}

Outcome store_with_operation_command(CalcState state, RegisterOperation operation, int index) {
    const double x = state.stack[stack_x];
    if (operation == RegisterOperation::divide && (x == 0 || std::isnan(x))) {
        return DIV_BY_ZERO;
    }
    const double result = combine(operation, state.registers[index], x);
    if (const std::optional<ErrorKind> error = infinity_error(result)) {
        return *error;
    }
    state.registers[index] = result;
    return state;
}

Outcome recall_command(CalcState state, int index) {
    if (state.recall_lift != 0) {
        lift_stack(state.stack);
    }
    state.stack[stack_x] = state.registers[index];
    return state;
}

Outcome display_format_command(CalcState state, std::int16_t sci_mode, std::int16_t digits) {
    state.sci_mode = sci_mode;
    state.display_digits = digits;
    return state;
}

Outcome clear_registers_command(CalcState state) {
    state.registers.fill(0.0);
    return state;
}

} // namespace rpn
