/*
 * Dispatches a command code through its table row to the function stored there.
 */
#include "compute/command_table.h"

namespace rpn {

Outcome compute_command(CommandCode code, const CalcState& state, CommandOperand operand) {
    // The index is not range-checked, so code must be below command_count.
    const auto& perform = commands[code].perform;
    if (const OperandCommand* on_operand = std::get_if<OperandCommand>(&perform)) {
        return (*on_operand)(state, operand);
    }
    return std::get<StateCommand>(perform)(state);
}

} // namespace rpn
