// Error kinds and their messages, and the value-or-error that checked computations return.
// Nothing here reports: the command cycle hands an error to the one reporter.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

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

// The message of each kind, indexed by the kind; every message covers the same cells.
inline constexpr std::array error_messages{
    std::string_view("DATA ERROR... "), std::string_view("OUT OF RANGE.."),
    std::string_view("SINGULARITY..."), std::string_view("OVERFLOW...   "),
    std::string_view("UNDERFLOW...  "), std::string_view("TLOSS...      "),
    std::string_view("PLOSS...      "), std::string_view("DIV BY ZERO..."),
};

inline constexpr int error_kind_count = static_cast<int>(error_messages.size());
inline constexpr std::size_t error_message_length = error_messages[0].size();

static_assert(error_kind_count == DIV_BY_ZERO + 1);
static_assert(error_message_length == 14);
static_assert([] {
    for (std::string_view message : error_messages) {
        if (message.size() != error_message_length) {
            return false;
        }
    }
    return true;
}());

// An error's message without the dots and blanks that fill its cells on the X line, as the
// shell's messages and the tape give it.
constexpr std::string_view error_words(ErrorKind kind) {
    const std::string_view message = error_messages[kind];
    return message.substr(0, message.find_last_not_of(". ") + 1);
}

// A value, or the error that took its place.
template <typename Value> class Result {
  public:
    Result(Value value) : result_(std::move(value)) {}
    Result(ErrorKind error) : result_(error) {}

    bool failed() const { return std::holds_alternative<ErrorKind>(result_); }
    ErrorKind error() const {
        assert(failed());
        return std::get<ErrorKind>(result_);
    }
    const Value& value() const {
        assert(!failed());
        return std::get<Value>(result_);
    }

  private:
    std::variant<Value, ErrorKind> result_;
};

// The error of an infinite value: OVERFLOW for plus infinity, UNDERFLOW for minus infinity;
// none for any other value, NaN included.
std::optional<ErrorKind> infinity_error(double value);

} // namespace rpn
