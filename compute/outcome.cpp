/*
 * Turns a computed number into a command's outcome: the error check comes first, so the state, a
 * copy, is written only on success.
 */
#include "compute/outcome.h"

namespace rpn {

Outcome unary_result(CalcState state, double x) {
    if (const std::optional<ErrorKind> error = infinity_error(x)) {
        return *error;
    }
    state.stack[stack_x] = x;
    return state;
}

Outcome function_result(CalcState state, const Result<double>& x) {
    if (x.failed()) {
        return x.error();
    }
    state.stack[stack_x] = x.value();
    return state;
}

Outcome binary_result(CalcState state, double x) {
    if (const std::optional<ErrorKind> error = infinity_error(x)) {
        return *error;
    }
    // A NaN passes the check above and lands in X.
    state.stack[stack_x] = x;
    drop_stack(state.stack);
    return state;
}

} // namespace rpn
