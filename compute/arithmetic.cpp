// The arithmetic commands work on the live stack. A two-operand result goes into X and the
// stack drops only when the result check passes; a reported result leaves the snapshot in
// place. x², √x and y↑x leave their checking to the mathematical functions.
#include "compute/arithmetic.h"

#include "compute/checked_math.h"
#include "compute/errors.h"
#include "compute/number_format.h"
#include "model/calc_state.h"

#include <array>
#include <cmath>
#include <cstring>

namespace rpn {

namespace {

// + and - compare their operands at this many digits.
constexpr std::int16_t cancellation_digits = 10;

// Two values that read the same at ten digits in the current display mode differ only by
// rounding noise, so their difference counts as exactly zero.
bool same_display_text(double first, double second) {
    std::array<char, number_text_size> first_text;
    std::array<char, number_text_size> second_text;
    format_number(first_text, first, cancellation_digits);
    format_number(second_text, second, cancellation_digits);
    return std::strcmp(first_text.data(), second_text.data()) == 0;
}

// A divisor that cannot be divided by: zero of either sign, or not a number.
bool is_bad_divisor(double divisor) {
    return divisor == 0 || std::isnan(divisor);
}

// X <- result; the stack drops unless the result was reported.
void store_binary_result(double result) {
    calc.stack[stack_x] = result;
    if (check_result(result) == 0) {
        drop_stack();
    }
}

} // namespace

// Operands of opposite signs may cancel; those of the same sign never do.
void add_command() {
    const double x = calc.stack[stack_x];
    const double y = calc.stack[stack_y];
    bool cancels = false;
    if (x < 0 && y > 0) {
        cancels = same_display_text(y, std::fabs(x));
    } else if (y < 0 && x > 0) {
        cancels = same_display_text(x, std::fabs(y));
    }
    store_binary_result(cancels ? 0.0 : y + x);
}

// The operands are compared whatever their signs.
void subtract_command() {
    const double x = calc.stack[stack_x];
    const double y = calc.stack[stack_y];
    store_binary_result(same_display_text(y, x) ? 0.0 : y - x);
}

void multiply_command() {
    store_binary_result(calc.stack[stack_y] * calc.stack[stack_x]);
}

void divide_command() {
    const double x = calc.stack[stack_x];
    if (is_bad_divisor(x)) {
        report_error(DIV_BY_ZERO);
        return;
    }
    store_binary_result(calc.stack[stack_y] / x);
}

void square_command() {
    double& x = calc.stack[stack_x];
    x = checked::pow(x, 2);
}

void square_root_command() {
    double& x = calc.stack[stack_x];
    x = checked::sqrt(x);
}

void reciprocal_command() {
    double& x = calc.stack[stack_x];
    if (is_bad_divisor(x)) {
        report_error(DIV_BY_ZERO);
        return;
    }
    x = 1 / x;
    check_result(x);
}

// The stack drops before the power is taken, so the base comes from the snapshot; a reported
// power puts the whole snapshot back, which undoes the drop too.
void power_command() {
    drop_stack();
    double& x = calc.stack[stack_x];
    x = checked::pow(calc.saved_stack[stack_y], x);
}

} // namespace rpn
