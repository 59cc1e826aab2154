// Every number that the entry line can type is typed: random decimal words, typed through the
// text form into the whole program, leave in X the word rounded to 11 significant digits, or
// end at OVERFLOW or UNDERFLOW where the word lies outside the double range, or are refused
// only where no mantissa of the entry line's 11 characters and no power of ten that it forms
// make up that value, or where the word lies in the range and that value beyond it.
#include "app/program.h"
#include "language/key_text.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "terminal/scripted_device.h"
#include "view/session.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace rpn {
namespace {

constexpr std::size_t entry_characters = 11;
constexpr int largest_power_without_error = 308;
constexpr int largest_power_written = 999;

// A decimal word as its parts: the sign, the digits (leading zeros stripped), and the power
// of ten of the last digit.
struct Decimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

Decimal parse_word(const std::string& word) {
    Decimal decimal;
    std::size_t at = 0;
    if (word[at] == '-' || word[at] == '+') {
        decimal.negative = word[at++] == '-';
    }
    long long fraction_digits = 0;
    bool after_point = false;
    for (; at < word.size() && word[at] != 'e' && word[at] != 'E'; ++at) {
        if (word[at] == '.') {
            after_point = true;
        } else {
            decimal.digits += word[at];
            fraction_digits += after_point ? 1 : 0;
        }
    }
    const long long written_exponent = at < word.size() ? std::stoll(word.substr(at + 1)) : 0;
    decimal.exponent = written_exponent - fraction_digits;
    decimal.digits.erase(0, decimal.digits.find_first_not_of('0'));
    return decimal;
}

// Rounded to 11 significant digits, half away from zero, trailing zeros kept.
Decimal rounded(Decimal decimal) {
    if (decimal.digits.size() <= entry_characters) {
        return decimal;
    }
    const bool up = decimal.digits[entry_characters] >= '5';
    decimal.exponent += static_cast<long long>(decimal.digits.size() - entry_characters);
    decimal.digits.resize(entry_characters);
    for (std::size_t at = entry_characters; up && at-- > 0;) {
        const bool carry = decimal.digits[at] == '9';
        decimal.digits[at] = carry ? '0' : static_cast<char>(decimal.digits[at] + 1);
        if (!carry) {
            return decimal;
        }
    }
    if (up) {
        decimal.digits.insert(0, "1");
        decimal.digits.pop_back();
        ++decimal.exponent;
    }
    return decimal;
}

// Whether some mantissa of at most 11 characters (digits and a point) times a power of ten
// within ±power_limit is the decimal: the first digit's place in the mantissa decides the
// characters it needs.
bool has_entry_form(const Decimal& decimal, long long power_limit) {
    std::string significant = decimal.digits;
    significant.erase(significant.find_last_not_of('0') + 1);
    const auto count = static_cast<long long>(significant.size());
    const long long first_digit_power =
        decimal.exponent + static_cast<long long>(decimal.digits.size()) - 1;
    for (long long power = -power_limit; power <= power_limit; ++power) {
        const long long place = first_digit_power - power; // of the first digit in the mantissa
        const long long characters = place >= count - 1 ? place + 1
                                     : place >= 0       ? count + 1
                                                        : count - place;
        if (characters <= static_cast<long long>(entry_characters)) {
            return true;
        }
    }
    return false;
}

// How the keys of a word ended, typed into the program and followed by Enter.
struct Typed {
    bool refused = false;
    std::optional<ErrorKind> error{};
    double x = 0;
};

class ErrorStopsTheRun final : public ReportListener {
  public:
    RunGoesOn error_reported(ErrorKind kind) override {
        reported = kind;
        return RunGoesOn::no;
    }
    RunGoesOn key_unused(UnusedKey, std::uint8_t) override { return RunGoesOn::yes; }

    std::optional<ErrorKind> reported;
};

Typed type_word(const std::string& word) {
    std::string keys;
    try {
        keys = keys_of(read_key_text(word));
    } catch (const KeyTextError&) {
        return {.refused = true};
    }
    ScriptedDevice device(keys + "\r");
    ErrorStopsTheRun listener;
    Session session(device, &listener);
    CalcState calc;
    StateFile no_state_file;
    run_program(session, calc, no_state_file, {});
    if (listener.reported) {
        return {.error = listener.reported};
    }
    return {.x = calc.stack[stack_x]};
}

// A decimal word: a sign or none, 1 to 20 digits with a point anywhere or none, and an
// exponent from -1100 to 1100 or none. Half the exponents are drawn near the limits of the
// entry line's forms, where the faults lie.
std::string random_word(std::mt19937& random) {
    const auto below = [&](int count) { return static_cast<int>(random() % count); };
    constexpr const char* signs[] = {"", "-", "+"};
    std::string word = signs[below(3)];
    const int digit_count = 1 + below(20);
    std::string digits;
    for (int index = 0; index < digit_count; ++index) {
        digits += static_cast<char>('0' + below(10));
    }
    const int point = below(digit_count + 2) - 1; // -1: no point
    if (point >= 0) {
        digits.insert(static_cast<std::size_t>(point), ".");
    }
    word += digits;
    if (below(8) != 0) {
        constexpr int limits[] = {-1000, -318, -298, 308, 1000};
        const int exponent = below(2) == 0 ? below(2201) - 1100 : limits[below(5)] + below(61) - 30;
        word += (below(2) == 0 ? "e" : "E") + std::to_string(exponent);
    }
    return word;
}

bool within_one_ulp(double value, double expected) {
    return value == expected || value == std::nextafter(expected, INFINITY) ||
           value == std::nextafter(expected, -INFINITY);
}

TEST(KeyTextNumbers, EveryNumberThatTheEntryLineCanTypeIsTyped) {
    constexpr unsigned seed = 20261220;
    constexpr int word_count = 6000;
    std::mt19937 random(seed);
    int typed = 0, out_of_range = 0, refused = 0;
    for (int index = 0; index < word_count; ++index) {
        const std::string word = random_word(random);
        SCOPED_TRACE(word);
        const Decimal decimal = rounded(parse_word(word));
        const Typed result = type_word(word);
        if (decimal.digits.empty()) {
            EXPECT_FALSE(result.refused || result.error);
            EXPECT_TRUE(result.x == 0 && std::signbit(result.x) == decimal.negative);
            continue;
        }
        const std::string text = decimal.digits + "e" + std::to_string(decimal.exponent);
        const double magnitude = std::strtod(text.c_str(), nullptr);
        const double expected = decimal.negative ? -magnitude : magnitude;
        const bool in_range = magnitude != 0 && std::isfinite(magnitude);
        // The largest doubles round to 1.7976931349e308, beyond the range.
        const bool rounds_out_of_range =
            std::isinf(magnitude) && std::isfinite(std::strtod(word.c_str(), nullptr));
        if (rounds_out_of_range) {
            EXPECT_TRUE(result.refused);
            ++refused;
        } else if (!has_entry_form(decimal, in_range ? largest_power_without_error
                                                     : largest_power_written)) {
            EXPECT_TRUE(result.refused);
            ++refused;
        } else if (in_range) {
            EXPECT_FALSE(result.refused || result.error);
            EXPECT_TRUE(within_one_ulp(result.x, expected)) << result.x << " for " << expected;
            ++typed;
        } else {
            EXPECT_FALSE(result.refused);
            // Minus infinity is reported as UNDERFLOW, as by every command.
            const bool overflow_reported =
                result.error == OVERFLOW || (decimal.negative && result.error == UNDERFLOW);
            EXPECT_TRUE(magnitude == 0 ? result.error == UNDERFLOW : overflow_reported);
            ++out_of_range;
        }
    }
    // The words reach every outcome.
    EXPECT_GT(typed, 0);
    EXPECT_GT(out_of_range, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
} // namespace rpn
