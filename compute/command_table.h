// The command table: one row per command holds everything about it, the key that gives it, its
// names and label, the rules that the command cycle applies around it, its prompt and the
// function that performs it. Adding a command is one row and its function.
#pragma once

#include "compute/arithmetic.h"
#include "compute/outcome.h"
#include "compute/registers.h"
#include "compute/scientific.h"
#include "compute/stack_commands.h"
#include "model/commands.h"
#include "model/keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <variant>

namespace rpn {

// What LASTx holds after the command; the cycle sets it before the command runs.
enum class LastX : std::uint8_t {
    operand, // the X on which the command worked: every computing command
    kept,    // LASTx from before the cycle
};

// What recall_lift holds after the command.
enum class RecallLift : std::uint8_t {
    set,        // 1: a following RCL, LASTx or PI lifts the stack
    as_entered, // as the entry left it: Backspace and Enter clear it
};

// What the cycle does once the command's outcome is committed.
enum class After : std::uint8_t {
    next_cycle,
    redraw_registers,            // the register panel at once
    redraw_registers_with_stack, // the register panel with every stack panel of the next cycle
    end_program,                 // the exit routine; the program ends
};

// The rules that the cycle applies around a command.
struct CycleRules {
    LastX last_x;
    RecallLift recall_lift;
    After after;
};

// Every computing command.
inline constexpr CycleRules computes{LastX::operand, RecallLift::set, After::next_cycle};
// The commands that move values, and the display commands.
inline constexpr CycleRules keeps_last_x{LastX::kept, RecallLift::set, After::next_cycle};
// Backspace and Enter, after which a recall overwrites X.
inline constexpr CycleRules ends_recall_lift{LastX::kept, RecallLift::as_entered,
                                             After::next_cycle};
// STO and RCL, whose prompt may have changed or shown a register, even when left.
inline constexpr CycleRules shows_registers_next{LastX::kept, RecallLift::set,
                                                 After::redraw_registers_with_stack};
// CLREGS.
inline constexpr CycleRules redraws_registers{LastX::kept, RecallLift::set,
                                              After::redraw_registers};
// EXIT.
inline constexpr CycleRules ends_program{LastX::kept, RecallLift::set, After::end_program};

// A command that reads an operand at its prompt.
using OperandCommand = Outcome (*)(CalcState state, CommandOperand operand);

// The prompt at which the command reads its operand before it runs, if it takes one.
struct Prompt {
    Operand operand = Operand::none;
    std::string_view text; // on the X line
};

constexpr Prompt prompting(Operand operand, std::string_view text) {
    return {operand, text};
}

// Where a label stands on the command panel: columns and rows of the main window's inner
// window. The list has three columns; its row 7 stays empty.
inline constexpr int panel_left = 33;
inline constexpr int panel_middle = 48;
inline constexpr int panel_right = 63;

struct PanelLabel {
    std::string_view text; // code page 437; empty for none
    int column = 0;
    int row = 0;
};

constexpr PanelLabel panel_label(std::string_view text, int column, int row) {
    return {text, column, row};
}
// The commands that the list leaves out: the four operations, and Enter.
inline constexpr PanelLabel no_label{};

struct Command {
    CommandCode code;
    std::uint8_t key;         // the key that gives the code when it ends an entry
    std::string_view name;    // for lists of the keys: the command's name, in ASCII
    std::string_view summary; // and what it does, in a few words
    PanelLabel label;
    CycleRules rules;
    // The command's function, of the state alone or also of the operand that its prompt read.
    std::variant<StateCommand, OperandCommand> perform;
    Prompt prompt{};
};

// Every command, indexed by its code.
// Labels are in code page 437: 0x18 up arrow, 0x19 down arrow, 0x1A right arrow, 0x1B left
// arrow, 0xFB square root, 0xFD superscript two.
inline constexpr Command commands[] = {
    {CLX, key_backspace, "clx", "erase the last character typed, or clear X to 0",
     panel_label("\x1b - clx", panel_right, 11), ends_recall_lift, clear_x_command},
    {ADD, '+', "add", "Y + X", no_label, computes, add_command},
    {SUBTRACT, '-', "subtract", "Y - X", no_label, computes, subtract_command},
    {MULTIPLY, '*', "multiply", "Y * X", no_label, computes, multiply_command},
    {DIVIDE, '/', "divide", "Y / X", no_label, computes, divide_command},
    {SINE, 's', "sine", "sine of X, in degrees", panel_label("s - Sine", panel_left, 1), computes,
     sine_command},
    {COSINE, 'c', "cosine", "cosine of X, in degrees", panel_label("c - Cosine", panel_left, 2),
     computes, cosine_command},
    {TANGENT, 't', "tangent", "tangent of X, in degrees", panel_label("t - Tangent", panel_left, 3),
     computes, tangent_command},
    {ARC_SINE, 'S', "arc sine", "arc sine of X, in degrees",
     panel_label("S - Arc Sine", panel_left, 4), computes, arc_sine_command},
    {ARC_COSINE, 'C', "arc cosine", "arc cosine of X, in degrees",
     panel_label("C - Arc Cos", panel_left, 5), computes, arc_cosine_command},
    {ARC_TANGENT, 'T', "arc tangent", "arc tangent of X, in degrees",
     panel_label("T - Arc Tan", panel_left, 6), computes, arc_tangent_command},
    {CHS, 'm', "chs", "change the sign of the number being typed, or of X",
     panel_label("m - CHS", panel_right, 1), keeps_last_x, change_sign_command},
    {SWAP_XY, '\\', "x<>y", "exchange X and Y", panel_label("\\ - x<>y", panel_middle, 5),
     keeps_last_x, swap_xy_command},
    {SQUARE, 'x', "square", "X squared", panel_label("x - x\xfd", panel_middle, 1), computes,
     square_command},
    {SQUARE_ROOT, 'X', "square root", "square root of X", panel_label("X - \xfbx", panel_middle, 2),
     computes, square_root_command},
    {RECIPROCAL, 'i', "reciprocal", "1 / X", panel_label("i - 1/x", panel_middle, 3), computes,
     reciprocal_command},
    {LAST_X, 'l', "lastx", "recall LASTx, the X of the last computing command",
     panel_label("l - Last x", panel_middle, 6), keeps_last_x, last_x_command},
    {TO_HOURS, 'd', "->hr", "H.MMSS (hours, minutes, seconds) to decimal hours",
     panel_label("d - \x1aHR", panel_left, 8), computes, to_hours_command},
    {TO_HMS, 'D', "->hms", "decimal hours to H.MMSS", panel_label("D - \x1aHMS", panel_left, 9),
     computes, to_hms_command},
    {POWER, 'y', "power", "Y to the power X", panel_label("y - y\x18x", panel_middle, 4), computes,
     power_command},
    {LOG, 'g', "log", "common logarithm of X", panel_label("g - Log x", panel_right, 2), computes,
     log_command},
    {LN, 'n', "ln", "natural logarithm of X", panel_label("n - Ln x", panel_right, 3), computes,
     ln_command},
    {TO_POLAR, 'p', "->polar", "X, Y to the radius (X) and the angle in degrees (Y)",
     panel_label("p - \x1aPolar", panel_middle, 8), computes, to_polar_command},
    {TO_RECT, 'r', "->rect", "radius X and angle Y in degrees to X, Y",
     panel_label("r - \x1aRect", panel_middle, 9), computes, to_rect_command},
    {TEN_TO_X, 'G', "10^x", "ten to the power X", panel_label("G - 10\x18x", panel_right, 4),
     computes, ten_to_x_command},
    {E_TO_X, 'N', "e^x", "e to the power X", panel_label("N - e\x18x", panel_right, 5), computes,
     e_to_x_command},
    {FACTORIAL, 'F', "factorial", "X!, of a whole number", panel_label("F - x!", panel_right, 6),
     computes, factorial_command},
    {FIX, 'f', "fix", "fixed display, with the digit typed next of decimals",
     panel_label("f - FIX", panel_right, 8), keeps_last_x, fix_command,
     prompting(Operand::digit, "FIX ")},
    {ENTER, key_enter, "enter", "end the number typed; copy X into Y", no_label, ends_recall_lift,
     enter_command},
    {SCI, 'E', "sci", "exponent display, with the digit typed next of decimals",
     panel_label("E - SCI", panel_right, 10), keeps_last_x, sci_command,
     prompting(Operand::digit, "SCI ")},
    {STO, '[', "sto", "X into the register typed next; + - * / first: R op X",
     panel_label("[ - STO", panel_left, 10), shows_registers_next, store_command,
     prompting(Operand::operation_and_digit, "STO ")},
    {RCL, ']', "rcl", "recall the register typed next", panel_label("] - RCL", panel_middle, 10),
     shows_registers_next, recall_command, prompting(Operand::digit, "RCL ")},
    {ROLL_DOWN, 'R', "roll down", "roll the stack down: Y into X, X into T",
     panel_label("R - R\x19", panel_left, 11), keeps_last_x, roll_down_command},
    {ROLL_UP, 'U', "roll up", "roll the stack up: X into Y, T into X",
     panel_label("U - R\x18", panel_middle, 11), keeps_last_x, roll_up_command},
    {PI, 'P', "pi", "recall pi", panel_label("P - PI", panel_right, 13), keeps_last_x, pi_command},
    {CLREGS, 'Z', "clregs", "clear the ten registers", panel_label("Z - CLREGS", panel_left, 12),
     redraws_registers, clear_registers_command},
    // Below the list, in its own colour.
    {EXIT, key_escape, "exit", "save the state and end the program",
     panel_label("ESC - E X I T", 45, 14), ends_program, exit_command},
    // The blank is stepped back over by the backspace byte and overwritten: R->D on screen.
    {RAD_TO_DEG, '<', "r->d", "X in radians to degrees",
     panel_label("< - R\x1a \bD", panel_middle, 12), computes, rad_to_deg_command},
    {DEG_TO_RAD, '>', "d->r", "X in degrees to radians", panel_label("> - D\x1aR", panel_right, 12),
     computes, deg_to_rad_command},
    {HMS_PLUS, '{', "hms+", "Y + X, both in H.MMSS", panel_label("{ - HMS+", panel_left, 13),
     computes, hms_plus_command},
    {HMS_MINUS, '}', "hms-", "Y - X, both in H.MMSS", panel_label("} - HMS-", panel_middle, 13),
     computes, hms_minus_command},
};

static_assert(std::size(commands) == command_count);
static_assert([] {
    for (int code = 0; code < command_count; ++code) {
        if (commands[code].code != code) {
            return false;
        }
    }
    return true;
}());

// A command reads an operand exactly when its function takes one, and then has a prompt.
static_assert(std::ranges::all_of(commands, [](const Command& command) {
    const bool takes_operand = std::holds_alternative<OperandCommand>(command.perform);
    return takes_operand == (command.prompt.operand != Operand::none) &&
           takes_operand == !command.prompt.text.empty();
}));

// Backspace (CLX) and "m" (CHS) end no entry: the entry editor handles both itself, as it does
// "e", the exponent.
constexpr bool ends_entry(CommandCode code) {
    return code != CLX && code != CHS;
}

// The keys that end a number entry, NUL-terminated, in table order.
inline constexpr auto command_keys = [] {
    constexpr auto count = std::ranges::count_if(
        commands, [](const Command& command) { return ends_entry(command.code); });
    std::array<char, count + 1> keys{};
    std::size_t next = 0;
    for (const Command& command : commands) {
        if (ends_entry(command.code)) {
            keys[next++] = static_cast<char>(command.key);
        }
    }
    return keys;
}();

// The command panel's line for the exponent key, which ends no entry and has no code, and its
// name and summary for lists of the keys.
inline constexpr PanelLabel exponent_key_label{"e - EEX", panel_right, 9};
inline constexpr std::string_view exponent_key_name = "eex";
inline constexpr std::string_view exponent_key_summary =
    "begin the exponent (of 1 if nothing typed); m: its sign";

// The code of a key of command_keys, or of "m" (CHS); the key must be one of those.
constexpr CommandCode command_for_key(std::uint8_t key) {
    for (const Command& command : commands) {
        if (command.key == key && command.code != CLX) {
            return command.code;
        }
    }
    return CLX;
}
static_assert(command_for_key('s') == SINE && command_for_key('}') == HMS_MINUS);

// The command's function on a copy of the state, with the operand that its prompt read (an
// operand is ignored by a command that takes none).
Outcome compute_command(CommandCode code, const CalcState& state, CommandOperand operand = {});

} // namespace rpn
