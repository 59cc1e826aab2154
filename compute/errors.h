// Error kinds, their messages, and the one report through which every failed calculation is
// shown and undone.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rpn {

enum ErrorKind : std::int16_t {
    DATA_ERROR = 0,  // x! of a number that is not a whole number in the 32-bit range
    DOMAIN = 1,      // argument outside a function's domain
    SING = 2,        // singularity: the logarithm of zero
    OVERFLOW = 3,    // plus infinity, or a function's overflow
    UNDERFLOW = 4,   // minus infinity, or a function's underflow
    TLOSS = 5,       // trigonometry of an argument of 2^53 or more
    PLOSS = 6,       // raised by nothing
    DIV_BY_ZERO = 7, // division by zero
};

inline constexpr int error_kind_count = 8;
inline constexpr std::size_t error_message_length = 14;

// The message of each kind, indexed by the kind; every message covers the same 14 cells.
inline constexpr std::array<std::string_view, error_kind_count> error_messages{
    "DATA ERROR... ", "OUT OF RANGE..", "SINGULARITY...", "OVERFLOW...   ",
    "UNDERFLOW...  ", "TLOSS...      ", "PLOSS...      ", "DIV BY ZERO...",
};

// What a mathematical function hands to on_math_error when it meets an error.
struct MathError {
    std::int16_t kind;          // DOMAIN to PLOSS
    const char* function_name;  // such as "log10"
    double first_argument;
    double second_argument;     // 0.0 for a function of one argument
    double result;              // in: the value proposed; out: the value the function returns
};

// Shows the kind's message on the X line, beeps, waits for a key and puts the snapshot back.
void report_error(ErrorKind kind);

// Returns 1 when the value is infinite, reporting OVERFLOW (plus) or UNDERFLOW (minus)
// unless an error of this command was reported already; 0 for any other value.
std::int16_t check_result(double value);

// The error hook of the mathematical functions: reports the error and sets the record's
// result to the restored X. Returns 1.
std::int16_t on_math_error(MathError& error);

} // namespace rpn
