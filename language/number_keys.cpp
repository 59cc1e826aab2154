#include "language/number_keys.h"

#include "model/keys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <variant>

namespace rpn {

namespace {

// Why no form of the entry line types a number.
struct NumberRefusal {
    std::string_view reason;
};

// The largest exponent that the exponent entry's digits can write: all nines.
constexpr long long largest_exponent = [] {
    long long power = 1;
    for (int digit = 0; digit < exponent_max_digits; ++digit) {
        power *= 10;
    }
    return power - 1;
}();
// The largest power of ten that the entry line forms without an error: beyond it the power
// itself lies outside the double range (its natural logarithm beyond 709.78), and the entry
// reports OVERFLOW or UNDERFLOW.
constexpr long long largest_power_of_ten = 308;
// Exponents written in a number are counted no further: far beyond any form that fits.
constexpr long long exponent_limit = 1'000'000'000;

// A number as written: its value is the digits, read as a whole number, times ten to the
// power of the exponent.
struct WrittenNumber {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// The token read as a number of the C locale's form: an optional sign, digits with an
// optional point (at least one digit), and an optional e or E with an optional sign and digits.
// Takes a sign at the place, if there is one: whether it is a minus.
bool read_sign(std::string_view token, std::size_t& at) {
    if (at < token.size() && (token[at] == '-' || token[at] == '+')) {
        return token[at++] == '-';
    }
    return false;
}

// The exponent at the place: 0 where there is none, nothing for an "e" without digits.
std::optional<long long> read_exponent(std::string_view token, std::size_t& at) {
    if (at == token.size() || (token[at] != 'e' && token[at] != 'E')) {
        return 0;
    }
    ++at;
    const bool negative = read_sign(token, at);
    const std::size_t exponent_start = at;
    long long exponent = 0;
    for (; at < token.size() && is_digit(token[at]); ++at) {
        exponent = std::min(exponent * 10 + (token[at] - '0'), exponent_limit);
    }
    if (at == exponent_start) {
        return std::nullopt;
    }
    return negative ? -exponent : exponent;
}

std::optional<WrittenNumber> read_number(std::string_view token) {
    WrittenNumber number;
    std::size_t at = 0;
    number.negative = read_sign(token, at);
    long long fraction_digits = 0;
    bool point_seen = false;
    for (; at < token.size() && (is_digit(token[at]) || (token[at] == '.' && !point_seen)); ++at) {
        if (token[at] == '.') {
            point_seen = true;
        } else {
            number.digits += token[at];
            fraction_digits += point_seen ? 1 : 0;
        }
    }
    if (number.digits.empty()) {
        return std::nullopt;
    }
    const std::optional<long long> exponent = read_exponent(token, at);
    if (!exponent || at != token.size()) {
        return std::nullopt;
    }
    number.exponent = *exponent - fraction_digits;
    return number;
}

// Leading zeros and trailing zeros go, the trailing ones into the exponent; zero keeps no
// digits.
void strip_zeros(WrittenNumber& number) {
    number.digits.erase(0, number.digits.find_first_not_of('0'));
    while (!number.digits.empty() && number.digits.back() == '0') {
        number.digits.pop_back();
        ++number.exponent;
    }
}

// Rounds to the digits that the main entry line holds, half away from zero.
void round_to_entry_digits(WrittenNumber& number) {
    const std::size_t kept = main_entry_max_chars;
    if (number.digits.size() <= kept) {
        return;
    }
    const bool round_up = number.digits[kept] >= '5';
    number.exponent += static_cast<long long>(number.digits.size() - kept);
    number.digits.resize(kept);
    if (round_up) {
        std::size_t at = kept;
        while (at > 0 && number.digits[at - 1] == '9') {
            number.digits[--at] = '0';
        }
        if (at == 0) {
            number.digits.insert(number.digits.begin(), '1');
        } else {
            ++number.digits[at - 1];
        }
    }
    strip_zeros(number);
}

// The length of the text that writes digits × 10^exponent without an exponent.
long long plain_length(const std::string& digits, long long exponent) {
    const auto length = static_cast<long long>(digits.size());
    if (exponent >= 0) {
        return length + exponent;
    }
    return -exponent < length ? length + 1 : -exponent + 1;
}

// digits × 10^exponent without an exponent; the caller has checked its length.
std::string plain_text(const std::string& digits, long long exponent) {
    if (exponent >= 0) {
        return digits + std::string(static_cast<std::size_t>(exponent), '0');
    }
    const auto fraction_digits = static_cast<std::size_t>(-exponent);
    if (fraction_digits < digits.size()) {
        std::string text = digits;
        text.insert(digits.size() - fraction_digits, 1, '.');
        return text;
    }
    std::string text(1 + fraction_digits - digits.size(), '0');
    text.front() = '.';
    return text + digits;
}

// digits × 10^exponent as a mantissa and a power of ten that the entry line types, with the
// power within ±power_limit; nothing when no mantissa of the field's length makes it up. The
// power nearest to the exponent leaves the fewest characters for the mantissa.
std::optional<std::string> exponent_form(const std::string& digits, long long exponent,
                                         long long power_limit, const std::string& sign) {
    const long long power = std::clamp(exponent, -power_limit, power_limit);
    if (plain_length(digits, exponent - power) > main_entry_max_chars) {
        return std::nullopt;
    }
    return plain_text(digits, exponent - power) + sign + "e" +
           std::to_string(power < 0 ? -power : power) + (power < 0 ? "m" : "");
}

// Whether digits × 10^exponent, nonzero, rounds to a finite nonzero double.
bool within_double_range(const std::string& digits, long long exponent) {
    const std::string text = digits + "e" + std::to_string(exponent);
    const double value = std::strtod(text.c_str(), nullptr);
    return value != 0 && std::isfinite(value);
}

// Whether rounding to the entry line's digits takes the number, nonzero and of the double
// range, beyond the range: from 1.79769313485e308 to the largest double, which round to
// 1.7976931349e308.
bool rounds_out_of_range(const WrittenNumber& number) {
    if (static_cast<long long>(number.digits.size()) + number.exponent <= largest_power_of_ten) {
        return false; // below 1e308
    }
    WrittenNumber rounded = number;
    round_to_entry_digits(rounded);
    return within_double_range(number.digits, number.exponent) &&
           !within_double_range(rounded.digits, rounded.exponent);
}

// The keys that enter the number in another form than the word's: without an exponent where
// the entry line holds it so, which the calculator reads exactly, else with a power of ten
// that the entry line forms. A number outside the double range takes any power that the
// exponent's digits write, for the entry's OVERFLOW or UNDERFLOW. Otherwise no form types
// it: the reason.
std::variant<std::string, NumberRefusal> number_keys(WrittenNumber number) {
    strip_zeros(number);
    const std::string sign = number.negative ? "m" : "";
    if (number.digits.empty()) {
        return "0" + sign;
    }
    if (rounds_out_of_range(number)) {
        return NumberRefusal{
            "a number that the entry line cannot type: rounded to 11 digits, it lies "
            "beyond the largest double, 1.7976931348e308"};
    }
    round_to_entry_digits(number);
    if (plain_length(number.digits, number.exponent) <= main_entry_max_chars) {
        return plain_text(number.digits, number.exponent) + sign;
    }
    if (const auto keys =
            exponent_form(number.digits, number.exponent, largest_power_of_ten, sign)) {
        return *keys;
    }
    if (within_double_range(number.digits, number.exponent)) {
        return NumberRefusal{"a number that the entry line cannot type: below 1e-298 it takes "
                             "fewer digits, and none below 1e-318"};
    }
    if (const auto keys = exponent_form(number.digits, number.exponent, largest_exponent, sign)) {
        return *keys;
    }
    return NumberRefusal{"a number out of the range that the entry line can type"};
}

// A number word that the entry line holds as written: an optional minus sign, then digits
// with at most one point, one digit at least, no exponent, at most the field's length.
bool is_typed_as_written(std::string_view word) {
    const std::string_view unsigned_word = word.substr(word.starts_with('-') ? 1 : 0);
    if (unsigned_word.size() > static_cast<std::size_t>(main_entry_max_chars)) {
        return false;
    }
    bool digit_seen = false;
    bool point_seen = false;
    for (const char character : unsigned_word) {
        if (character == '.' && !point_seen) {
            point_seen = true;
        } else if (is_digit(character)) {
            digit_seen = true;
        } else {
            return false;
        }
    }
    return digit_seen;
}

// Such a word types its characters, its minus sign as "m" after them.
std::string keys_as_written(std::string_view word) {
    if (!word.starts_with('-')) {
        return std::string(word);
    }
    std::string keys(word.substr(1));
    keys += 'm';
    return keys;
}

} // namespace

NumberWord number_word(std::string_view word, std::string& keys) {
    if (is_typed_as_written(word)) {
        keys += keys_as_written(word);
        return {NumberForm::as_written, {}};
    }
    const std::optional<WrittenNumber> written = read_number(word);
    if (!written) {
        return {};
    }
    std::variant<std::string, NumberRefusal> typed = number_keys(*written);
    if (const NumberRefusal* refusal = std::get_if<NumberRefusal>(&typed)) {
        return {NumberForm::refused, refusal->reason};
    }
    keys += std::get<std::string>(typed);
    return {NumberForm::retyped, {}};
}

bool is_number_word(std::string_view word) {
    return read_number(word).has_value();
}

bool is_grouped_number(std::string_view word) {
    if (word.find(',') == std::string_view::npos) {
        return false;
    }
    std::string without_commas(word);
    std::erase(without_commas, ',');
    return read_number(without_commas).has_value();
}

} // namespace rpn
