// The calculator's working state: one record, made by the program start and handed to what
// needs it, and the primitives that move values on a stack. The command cycle commits into the
// record what the commands compute from a copy of it.
#pragma once

#include <array>
#include <cstdint>

namespace rpn {

// Stack indexes.
inline constexpr int stack_x = 0;
inline constexpr int stack_y = 1;
inline constexpr int stack_z = 2;
inline constexpr int stack_t = 3;

inline constexpr int stack_depth = 4;
inline constexpr int register_count = 10;

using Stack = std::array<double, stack_depth>;
using Registers = std::array<double, register_count>;

// How every number is shown: the fixed form where its magnitude allows, or the exponent form.
// A state file may hold a value that is neither; it shows as SCI and is kept as it stands.
enum class DisplayMode : std::int16_t { fix, sci };

struct CalcState {
    // The RPN stack: index 0 is X, 1 Y, 2 Z, 3 T.
    Stack stack{};
    // Storage registers R0 to R9, indexed by the register's digit.
    Registers registers{};
    // LASTx: after a computing command, the X on which that command worked.
    double last_x = 0.0;
    // Snapshot: LASTx as it was when the current command cycle began, recorded before the entry.
    double saved_last_x = 0.0;
    // Snapshot: the stack as it was when the current command was dispatched.
    Stack saved_stack{};
    // CommandCode of the command being performed, or of the last one performed; 0 to 40 from
    // the end of the first entry of a run on.
    std::int16_t command_code = 0;
    // 1 once an error has been reported during the current command.
    std::int16_t error_shown = 0;
    // 1: beginning a new number in the entry line lifts the stack first.
    std::int16_t digit_lift = 0;
    // 1: RCL, LASTx and PI lift the stack before they put their value into X.
    std::int16_t recall_lift = 1;
    // Display format of every number shown.
    DisplayMode display_mode = DisplayMode::fix;
    // Digits with which X is shown on the entry line, 0 to 9 (other numbers always use 9).
    std::int16_t display_digits = 9;
};

// T <- Z, Z <- Y, Y <- X; X keeps its value.
void lift_stack(Stack& stack);
// Y <- Z, Z <- T; X and T keep their values.
void drop_stack(Stack& stack);
// saved_stack <- stack.
void take_snapshot(CalcState& state);

} // namespace rpn
