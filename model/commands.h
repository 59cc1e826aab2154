// The command codes, which the state record holds, and the keys that the text form of keys reads
// (its comment mark, the prompts' keys, the keys that end an entry). Everything else about a
// command is its row of the command table (compute/command_table.h).
#pragma once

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

inline constexpr int command_count = HMS_MINUS + 1;

// Whether the code is one of the command codes: a state file may hold any other.
constexpr bool is_command_code(int code) {
    return code >= 0 && code < command_count;
}

// What a command reads at its prompt before it runs.
enum class Operand : std::uint8_t {
    none,
    digit,               // a digit: the digits shown, or a register
    operation_and_digit, // a register, or one of the operations and then a register
};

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
