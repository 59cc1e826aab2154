// The register and display-mode commands, each a function of the state and the operand that
// its prompt has read: the digits shown, or the register and STO's operation.
#pragma once

#include "compute/outcome.h"
#include "model/commands.h"

#include <optional>

namespace rpn {

// What a prompt has read for its command.
struct CommandOperand {
    int digit = 0; // 0 to 9
    std::optional<RegisterOperation> operation;
};

// display_digits <- the digit, in the fixed or the exponent form.
Outcome fix_command(CalcState state, CommandOperand operand);
Outcome sci_command(CalcState state, CommandOperand operand);
// R[digit] <- X, or R[digit] combined with X by the operation. Division by a zero or NaN X
// is an error, and so is an infinite result; the register then keeps its value.
Outcome store_command(CalcState state, CommandOperand operand);
// X <- R[digit], after a lift unless recall_lift is clear (after Enter or a cleared X).
Outcome recall_command(CalcState state, CommandOperand operand);
// R0 to R9 <- 0.
Outcome clear_registers_command(CalcState state);

} // namespace rpn
