// The arithmetic commands. A two-operand result goes into X and the stack drops when the
// result is finite. x², √x and y↑x leave their checking to the mathematical functions.
#include "compute/arithmetic.h"

#include "compute/checked_math.h"
#include "compute/number_format.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rpn {

namespace {

// + and - compare their operands at this many digits.
constexpr std::int16_t cancellation_digits = 10;

// Two values that read the same at ten digits in the current display mode differ only by
// rounding noise, so their difference counts as exactly zero.
bool same_display_text(double first, double second, DisplayMode mode) {
    std::array<char, number_text_size> first_text;
    std::array<char, number_text_size> second_text;
    format_number(first_text, first, cancellation_digits, mode);
    format_number(second_text, second, cancellation_digits, mode);
    return std::strcmp(first_text.data(), second_text.data()) == 0;
}

// A NaN made quiet, with its sign and payload.
double quiet(double nan) {
    constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 51;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(nan) | quiet_bit);
}

// Of two NaN operands, a sum keeps X's NaN and a product Y's, made quiet: the sign shows on the
// screen (+NAN or -NAN) and the payload goes into the state file. The processor gives
// whichever operand the compiled code names first, so the rule is written out here.
double sum(double y, double x) {
    if (std::isnan(y) && std::isnan(x)) {
        return quiet(x);
    }
    return y + x;
}
double product(double y, double x) {
    if (std::isnan(y) && std::isnan(x)) {
        return quiet(y);
    }
    return y * x;
}

// A divisor that cannot be divided by: zero of either sign, or not a number.
bool is_bad_divisor(double divisor) {
    return divisor == 0 || std::isnan(divisor);
}

} // namespace

// Operands of opposite signs may cancel; those of the same sign never do.
Outcome add_command(CalcState state) {
    const double x = state.stack[stack_x];
    const double y = state.stack[stack_y];
    bool cancels = false;
    if (x < 0 && y > 0) {
        cancels = same_display_text(y, std::fabs(x), state.display_mode);
    } else if (y < 0 && x > 0) {
        cancels = same_display_text(x, std::fabs(y), state.display_mode);
    }
    return binary_result(state, cancels ? 0.0 : sum(y, x));
}

// The operands are compared whatever their signs.
Outcome subtract_command(CalcState state) {
    const double x = state.stack[stack_x];
    const double y = state.stack[stack_y];
    return binary_result(state, same_display_text(y, x, state.display_mode) ? 0.0 : y - x);
}

Outcome multiply_command(CalcState state) {
    return binary_result(state, product(state.stack[stack_y], state.stack[stack_x]));
}

Outcome divide_command(CalcState state) {
    const double x = state.stack[stack_x];
    if (is_bad_divisor(x)) {
        return DIV_BY_ZERO;
    }
    return binary_result(state, state.stack[stack_y] / x);
}

Outcome square_command(CalcState state) {
    return function_result(state, checked::pow(state.stack[stack_x], 2));
}

Outcome square_root_command(CalcState state) {
    return function_result(state, checked::sqrt(state.stack[stack_x]));
}

Outcome reciprocal_command(CalcState state) {
    const double x = state.stack[stack_x];
    if (is_bad_divisor(x)) {
        return DIV_BY_ZERO;
    }
    return unary_result(state, 1 / x);
}

// The stack drops before the power goes into X; the base is Y from before the drop.
Outcome power_command(CalcState state) {
    const double base = state.stack[stack_y];
    const double exponent = state.stack[stack_x];
    drop_stack(state.stack);
    return function_result(state, checked::pow(base, exponent));
}

} // namespace rpn
