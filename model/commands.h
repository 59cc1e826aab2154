// The command codes, the keys that produce them and their labels on the command panel.
// The command cycle performs them through its own table of handlers, indexed by the same codes.
#pragma once

#include "model/keys.h"

#include <array>
#include <cstdint>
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

inline constexpr int command_count = 41;

// The keys that end a number entry, NUL-terminated, in their stored order. "m" (CHS) and "e"
// (the exponent) are not among them: the entry editor handles both itself.
inline constexpr char command_keys[] = "\x1b\r+-/*SsCcTt\\xXildDygnrpNGFfE[]RUPZ<>{}";
static_assert(sizeof command_keys - 1 == 39);

struct Command {
    CommandCode code;
    std::uint8_t key;       // the key that gives the code when it ends an entry
    std::string_view label; // entry on the command panel, code page 437; empty for none
};

// Every command, indexed by its code.
// Labels are in code page 437: 0x18 up arrow, 0x19 down arrow, 0x1A right arrow, 0x1B left
// arrow, 0xFB square root, 0xFD superscript two.
inline constexpr std::array<Command, command_count> commands{{
    {CLX, key_backspace, "\x1b - clx"},
    {ADD, '+', ""},
    {SUBTRACT, '-', ""},
    {MULTIPLY, '*', ""},
    {DIVIDE, '/', ""},
    {SINE, 's', "s - Sine"},
    {COSINE, 'c', "c - Cosine"},
    {TANGENT, 't', "t - Tangent"},
    {ARC_SINE, 'S', "S - Arc Sine"},
    {ARC_COSINE, 'C', "C - Arc Cos"},
    {ARC_TANGENT, 'T', "T - Arc Tan"},
    {CHS, 'm', "m - CHS"},
    {SWAP_XY, '\\', "\\ - x<>y"},
    {SQUARE, 'x', "x - x\xfd"},
    {SQUARE_ROOT, 'X', "X - \xfbx"},
    {RECIPROCAL, 'i', "i - 1/x"},
    {LAST_X, 'l', "l - Last x"},
    {TO_HOURS, 'd', "d - \x1aHR"},
    {TO_HMS, 'D', "D - \x1aHMS"},
    {POWER, 'y', "y - y\x18x"},
    {LOG, 'g', "g - Log x"},
    {LN, 'n', "n - Ln x"},
    {TO_POLAR, 'p', "p - \x1aPolar"},
    {TO_RECT, 'r', "r - \x1aRect"},
    {TEN_TO_X, 'G', "G - 10\x18x"},
    {E_TO_X, 'N', "N - e\x18x"},
    {FACTORIAL, 'F', "F - x!"},
    {FIX, 'f', "f - FIX"},
    {ENTER, key_enter, ""},
    {SCI, 'E', "E - SCI"},
    {STO, '[', "[ - STO"},
    {RCL, ']', "] - RCL"},
    {ROLL_DOWN, 'R', "R - R\x19"},
    {ROLL_UP, 'U', "U - R\x18"},
    {PI, 'P', "P - PI"},
    {CLREGS, 'Z', "Z - CLREGS"},
    {EXIT, key_escape, "ESC - E X I T"},
    // The blank is stepped back over by the backspace byte and overwritten: R->D on screen.
    {RAD_TO_DEG, '<', "< - R\x1a \bD"},
    {DEG_TO_RAD, '>', "> - D\x1aR"},
    {HMS_PLUS, '{', "{ - HMS+"},
    {HMS_MINUS, '}', "} - HMS-"},
}};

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

// The command panel's line for the exponent key, which ends no entry and has no code.
inline constexpr std::string_view exponent_key_label = "e - EEX";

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

} // namespace rpn
