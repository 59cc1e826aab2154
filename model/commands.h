// The command codes, the keys that produce them, their labels on the command panel, and the
// rules that the command cycle applies around each of them. The cycle performs the commands
// through its own table of handlers, indexed by the same codes.
#pragma once

#include "model/keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace rpn {

enum CommandCode : std::int16_t {
    CLX = 0,
    ADD = 1,
    SUBTRACT = 2,
    MULTIPLY = 3,
    DIVIDE = 4,
    SINE = 5,
    COSINE = 6,
    TANGENT = 7,
    ARC_SINE = 8,
    ARC_COSINE = 9,
    ARC_TANGENT = 10,
    CHS = 11,
    SWAP_XY = 12,
    SQUARE = 13,
    SQUARE_ROOT = 14,
    RECIPROCAL = 15,
    LAST_X = 16,
    TO_HOURS = 17,
    TO_HMS = 18,
    POWER = 19,
    LOG = 20,
    LN = 21,
    TO_POLAR = 22,
    TO_RECT = 23,
    TEN_TO_X = 24,
    E_TO_X = 25,
    FACTORIAL = 26,
    FIX = 27,
    ENTER = 28,
    SCI = 29,
    STO = 30,
    RCL = 31,
    ROLL_DOWN = 32,
    ROLL_UP = 33,
    PI = 34,
    CLREGS = 35,
    EXIT = 36,
    RAD_TO_DEG = 37,
    DEG_TO_RAD = 38,
    HMS_PLUS = 39,
    HMS_MINUS = 40,
};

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

// What the command reads at its prompt before it runs.
enum class Operand : std::uint8_t {
    none,
    digit,               // a digit: the digits shown, or a register
    operation_and_digit, // a register, or one of the operations and then a register
};

struct Command {
    CommandCode code;
    std::uint8_t key;       // the key that gives the code when it ends an entry
    std::string_view label; // entry on the command panel, code page 437; empty for none
    LastX last_x;
    RecallLift recall_lift;
    After after;
    std::string_view name;    // for lists of the keys: the command's name, in ASCII
    std::string_view summary; // and what it does, in a few words
    Operand operand = Operand::none;
};

// Every command, indexed by its code.
// Labels are in code page 437: 0x18 up arrow, 0x19 down arrow, 0x1A right arrow, 0x1B left
// arrow, 0xFB square root, 0xFD superscript two.
inline constexpr Command commands[] = {
    {CLX, key_backspace, "\x1b - clx", LastX::kept, RecallLift::as_entered, After::next_cycle,
     "clx", "erase the last character typed, or clear X to 0"},
    {ADD, '+', "", LastX::operand, RecallLift::set, After::next_cycle, "add", "Y + X"},
    {SUBTRACT, '-', "", LastX::operand, RecallLift::set, After::next_cycle, "subtract", "Y - X"},
    {MULTIPLY, '*', "", LastX::operand, RecallLift::set, After::next_cycle, "multiply", "Y * X"},
    {DIVIDE, '/', "", LastX::operand, RecallLift::set, After::next_cycle, "divide", "Y / X"},
    {SINE, 's', "s - Sine", LastX::operand, RecallLift::set, After::next_cycle, "sine",
     "sine of X, in degrees"},
    {COSINE, 'c', "c - Cosine", LastX::operand, RecallLift::set, After::next_cycle, "cosine",
     "cosine of X, in degrees"},
    {TANGENT, 't', "t - Tangent", LastX::operand, RecallLift::set, After::next_cycle, "tangent",
     "tangent of X, in degrees"},
    {ARC_SINE, 'S', "S - Arc Sine", LastX::operand, RecallLift::set, After::next_cycle, "arc sine",
     "arc sine of X, in degrees"},
    {ARC_COSINE, 'C', "C - Arc Cos", LastX::operand, RecallLift::set, After::next_cycle,
     "arc cosine", "arc cosine of X, in degrees"},
    {ARC_TANGENT, 'T', "T - Arc Tan", LastX::operand, RecallLift::set, After::next_cycle,
     "arc tangent", "arc tangent of X, in degrees"},
    {CHS, 'm', "m - CHS", LastX::kept, RecallLift::set, After::next_cycle, "chs",
     "change the sign of the number being typed, or of X"},
    {SWAP_XY, '\\', "\\ - x<>y", LastX::kept, RecallLift::set, After::next_cycle, "x<>y",
     "exchange X and Y"},
    {SQUARE, 'x', "x - x\xfd", LastX::operand, RecallLift::set, After::next_cycle, "square",
     "X squared"},
    {SQUARE_ROOT, 'X', "X - \xfbx", LastX::operand, RecallLift::set, After::next_cycle,
     "square root", "square root of X"},
    {RECIPROCAL, 'i', "i - 1/x", LastX::operand, RecallLift::set, After::next_cycle, "reciprocal",
     "1 / X"},
    {LAST_X, 'l', "l - Last x", LastX::kept, RecallLift::set, After::next_cycle, "lastx",
     "recall LASTx, the X of the last computing command"},
    {TO_HOURS, 'd', "d - \x1aHR", LastX::operand, RecallLift::set, After::next_cycle, "->hr",
     "H.MMSS (hours, minutes, seconds) to decimal hours"},
    {TO_HMS, 'D', "D - \x1aHMS", LastX::operand, RecallLift::set, After::next_cycle, "->hms",
     "decimal hours to H.MMSS"},
    {POWER, 'y', "y - y\x18x", LastX::operand, RecallLift::set, After::next_cycle, "power",
     "Y to the power X"},
    {LOG, 'g', "g - Log x", LastX::operand, RecallLift::set, After::next_cycle, "log",
     "common logarithm of X"},
    {LN, 'n', "n - Ln x", LastX::operand, RecallLift::set, After::next_cycle, "ln",
     "natural logarithm of X"},
    {TO_POLAR, 'p', "p - \x1aPolar", LastX::operand, RecallLift::set, After::next_cycle, "->polar",
     "X, Y to the radius (X) and the angle in degrees (Y)"},
    {TO_RECT, 'r', "r - \x1aRect", LastX::operand, RecallLift::set, After::next_cycle, "->rect",
     "radius X and angle Y in degrees to X, Y"},
    {TEN_TO_X, 'G', "G - 10\x18x", LastX::operand, RecallLift::set, After::next_cycle, "10^x",
     "ten to the power X"},
    {E_TO_X, 'N', "N - e\x18x", LastX::operand, RecallLift::set, After::next_cycle, "e^x",
     "e to the power X"},
    {FACTORIAL, 'F', "F - x!", LastX::operand, RecallLift::set, After::next_cycle, "factorial",
     "X!, of a whole number"},
    {FIX, 'f', "f - FIX", LastX::kept, RecallLift::set, After::next_cycle, "fix",
     "fixed display, with the digit typed next of decimals", Operand::digit},
    {ENTER, key_enter, "", LastX::kept, RecallLift::as_entered, After::next_cycle, "enter",
     "end the number typed; copy X into Y"},
    {SCI, 'E', "E - SCI", LastX::kept, RecallLift::set, After::next_cycle, "sci",
     "exponent display, with the digit typed next of decimals", Operand::digit},
    // The prompt of STO and RCL may have changed or shown a register, even when left.
    {STO, '[', "[ - STO", LastX::kept, RecallLift::set, After::redraw_registers_with_stack, "sto",
     "X into the register typed next; + - * / first: R op X", Operand::operation_and_digit},
    {RCL, ']', "] - RCL", LastX::kept, RecallLift::set, After::redraw_registers_with_stack, "rcl",
     "recall the register typed next", Operand::digit},
    {ROLL_DOWN, 'R', "R - R\x19", LastX::kept, RecallLift::set, After::next_cycle, "roll down",
     "roll the stack down: Y into X, X into T"},
    {ROLL_UP, 'U', "U - R\x18", LastX::kept, RecallLift::set, After::next_cycle, "roll up",
     "roll the stack up: X into Y, T into X"},
    {PI, 'P', "P - PI", LastX::kept, RecallLift::set, After::next_cycle, "pi", "recall pi"},
    {CLREGS, 'Z', "Z - CLREGS", LastX::kept, RecallLift::set, After::redraw_registers, "clregs",
     "clear the ten registers"},
    {EXIT, key_escape, "ESC - E X I T", LastX::kept, RecallLift::set, After::end_program, "exit",
     "save the state and end the program"},
    // The blank is stepped back over by the backspace byte and overwritten: R->D on screen.
    {RAD_TO_DEG, '<', "< - R\x1a \bD", LastX::operand, RecallLift::set, After::next_cycle, "r->d",
     "X in radians to degrees"},
    {DEG_TO_RAD, '>', "> - D\x1aR", LastX::operand, RecallLift::set, After::next_cycle, "d->r",
     "X in degrees to radians"},
    {HMS_PLUS, '{', "{ - HMS+", LastX::operand, RecallLift::set, After::next_cycle, "hms+",
     "Y + X, both in H.MMSS"},
    {HMS_MINUS, '}', "} - HMS-", LastX::operand, RecallLift::set, After::next_cycle, "hms-",
     "Y - X, both in H.MMSS"},
};

inline constexpr int command_count = static_cast<int>(std::size(commands));
static_assert(command_count == HMS_MINUS + 1);

// Whether each entry of a table indexed by command code holds its own code.
template <typename Table> constexpr bool is_indexed_by_code(const Table& table) {
    for (int code = 0; code < command_count; ++code) {
        if (table[code].code != code) {
            return false;
        }
    }
    return true;
}
static_assert(is_indexed_by_code(commands));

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
inline constexpr std::string_view exponent_key_label = "e - EEX";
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

// Whether the code is one of the table's: a state file may hold any other.
constexpr bool is_command_code(int code) {
    return code >= 0 && code < command_count;
}

// The keys of the commands that read this kind of operand, in table order.
template <Operand operand>
inline constexpr auto operand_command_keys = [] {
    constexpr auto count = std::ranges::count_if(
        commands, [](const Command& command) { return command.operand == operand; });
    std::array<char, count> keys{};
    std::size_t next = 0;
    for (const Command& command : commands) {
        if (command.operand == operand) {
            keys[next++] = static_cast<char>(command.key);
        }
    }
    return keys;
}();

// STO's register arithmetic, with X as the right operand, and the key that chooses each at
// STO's prompt.
enum class RegisterOperation : std::uint8_t { add, subtract, multiply, divide };

struct RegisterOperationKey {
    std::uint8_t key;
    RegisterOperation operation;
};

inline constexpr std::array<RegisterOperationKey, 4> register_operation_keys{{
    {'+', RegisterOperation::add},
    {'-', RegisterOperation::subtract},
    {'*', RegisterOperation::multiply},
    {'/', RegisterOperation::divide},
}};

// The operation that the key chooses at STO's prompt, if any.
constexpr const RegisterOperationKey* register_operation_for_key(std::uint8_t key) {
    for (const RegisterOperationKey& operation : register_operation_keys) {
        if (operation.key == key) {
            return &operation;
        }
    }
    return nullptr;
}

} // namespace rpn
