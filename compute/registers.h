// The register and display-mode commands, once their prompts have read the register, the
// operation or the digits.
#pragma once

#include "compute/outcome.h"

#include <cstdint>

namespace rpn {

// STO's register arithmetic, with X as the right operand.
enum class RegisterOperation : std::uint8_t { add, subtract, multiply, divide };

// R[index] <- X.
Outcome store_command(CalcState state, int index);
// R[index] <- R[index] combined with X. Division by a zero or NaN X is an error, and so is an
// infinite result; the register then keeps its value.
Outcome store_with_operation_command(CalcState state, RegisterOperation operation, int index);
// X <- R[index], after a lift unless recall_lift is clear (after Enter or a cleared X).
Outcome recall_command(CalcState state, int index);
// The display format of every number: sci_mode 0 FIX, 1 SCI, with the digits for X.
Outcome display_format_command(CalcState state, std::int16_t sci_mode, std::int16_t digits);
// R0 to R9 <- 0.
Outcome clear_registers_command(CalcState state);

} // namespace rpn
