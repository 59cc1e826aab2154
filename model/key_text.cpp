#include "model/key_text.h"

#include "model/keys.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>

namespace rpn {

namespace {

constexpr std::string_view blanks = " \t\n\r\v\f";
constexpr char first_printable = '!';
constexpr char last_printable = '~';

// The largest exponent that the exponent entry's digits can write: all nines.
constexpr long long largest_exponent = [] {
    long long power = 1;
    for (int digit = 0; digit < exponent_max_digits; ++digit) {
        power *= 10;
    }
    return power - 1;
}();
// The smallest power of ten that the entry line takes: below it the power itself lies beyond
// the double range (its natural logarithm below -709.78) and the entry reports UNDERFLOW.
constexpr long long smallest_power_of_ten = -308;
// Exponents written in a number are counted no further: far beyond any form that fits.
constexpr long long exponent_limit = 1'000'000'000;

constexpr std::array<std::pair<std::string_view, char>, 4> named_keys{{
    {"<Enter>", static_cast<char>(key_enter)},
    {"<Backspace>", static_cast<char>(key_backspace)},
    {"<BS>", static_cast<char>(key_backspace)},
    {"<Esc>", static_cast<char>(key_escape)},
}};

bool is_digit(char character) {
    return character >= '0' && character <= '9';
}

bool is_letter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

// A number as written: its value is the digits, read as a whole number, times ten to the
// power of the exponent.
struct WrittenNumber {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// The token read as a number of the C locale's form: an optional sign, digits with an
// optional point (at least one digit), and an optional e or E with an optional sign and digits.
std::optional<WrittenNumber> read_number(std::string_view token) {
    WrittenNumber number;
    std::size_t at = 0;
    if (at < token.size() && (token[at] == '-' || token[at] == '+')) {
        number.negative = token[at] == '-';
        ++at;
    }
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
    long long exponent = 0;
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
        ++at;
        bool negative_exponent = false;
        if (at < token.size() && (token[at] == '-' || token[at] == '+')) {
            negative_exponent = token[at] == '-';
            ++at;
        }
        const std::size_t exponent_start = at;
        for (; at < token.size() && is_digit(token[at]); ++at) {
            exponent = std::min(exponent * 10 + (token[at] - '0'), exponent_limit);
        }
        if (at == exponent_start) {
            return std::nullopt;
        }
        exponent = negative_exponent ? -exponent : exponent;
    }
    if (at != token.size()) {
        return std::nullopt;
    }
    number.exponent = exponent - fraction_digits;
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

// The keys that enter the number, or nothing when no form of it fits the entry fields.
std::optional<std::string> number_keys(WrittenNumber number) {
    strip_zeros(number);
    const std::string sign = number.negative ? "m" : "";
    if (number.digits.empty()) {
        return "0" + sign;
    }
    round_to_entry_digits(number);
    if (plain_length(number.digits, number.exponent) <= main_entry_max_chars) {
        // Read by the calculator as the decimal text it is, so exactly the number written.
        return plain_text(number.digits, number.exponent) + sign;
    }
    long long exponent = std::clamp(number.exponent, -largest_exponent, largest_exponent);
    const auto digit_count = static_cast<long long>(number.digits.size());
    if (exponent < smallest_power_of_ten && exponent + digit_count >= smallest_power_of_ten) {
        // Digits after the point raise the power into the range: 1.5e-308 is .15e-307.
        exponent = smallest_power_of_ten;
    }
    const long long mantissa_exponent = number.exponent - exponent;
    if (plain_length(number.digits, mantissa_exponent) > main_entry_max_chars) {
        return std::nullopt;
    }
    return plain_text(number.digits, mantissa_exponent) + sign + "e" +
           std::to_string(exponent < 0 ? -exponent : exponent) + (exponent < 0 ? "m" : "");
}

// A token that would be a number without its commas: 1,234.5 is meant as a number, and
// typed as keys it would silently lose its commas.
bool is_grouped_number(std::string_view token) {
    if (token.find(',') == std::string_view::npos) {
        return false;
    }
    std::string without_commas(token);
    std::erase(without_commas, ',');
    return read_number(without_commas).has_value();
}

bool is_key_name(std::string_view token) {
    return token.size() > 2 && token.front() == '<' && token.back() == '>' &&
           std::all_of(token.begin() + 1, token.end() - 1, is_letter);
}

std::string describe_character(char character) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned char>(character));
    return text.data();
}

// The keys of one token.
std::string token_keys(std::string_view token, std::size_t offset) {
    const auto refuse = [&](const std::string& reason) {
        throw KeyTextError(std::string(token), offset, reason);
    };
    const auto unprintable = std::find_if(token.begin(), token.end(), [](char character) {
        return character < first_printable || character > last_printable;
    });
    if (unprintable != token.end()) {
        refuse("no key types the character " + describe_character(*unprintable));
    }
    if (is_key_name(token)) {
        const auto named = std::find_if(named_keys.begin(), named_keys.end(),
                                        [token](const auto& key) { return key.first == token; });
        if (named == named_keys.end()) {
            refuse("names no key; the named keys are <Enter>, <Backspace>, <BS> and <Esc>");
        }
        return std::string(1, named->second);
    }
    if (const std::optional<WrittenNumber> number = read_number(token)) {
        const std::optional<std::string> keys = number_keys(*number);
        if (!keys) {
            refuse("is a number out of the range that the entry line can type");
        }
        return *keys;
    }
    if (is_grouped_number(token)) {
        refuse("is a number with grouping commas; write it without them");
    }
    return std::string(token);
}

bool starts_a_number(const std::string& keys) {
    return !keys.empty() && (is_digit(keys.front()) || keys.front() == '.');
}

// Where the keys typed so far leave the calculator, as far as the next key's meaning goes: at
// the entry line, with or without a number being typed there, or at a prompt that waits for
// its digit (FIX, SCI, RCL, and STO after its operation) or for STO's operation or digit.
class KeyPosition {
  public:
    void type(std::string_view keys) {
        for (const char key : keys) {
            type(key);
        }
    }
    // A digit or point typed now would go on typing a number.
    bool number_under_way() const { return at_ == At::entry && number_under_way_; }

  private:
    enum class At { entry, digit_prompt, store_prompt };

    void type(char key) {
        if (at_ == At::store_prompt && (key == '+' || key == '-' || key == '*' || key == '/')) {
            at_ = At::digit_prompt;
        } else if (at_ != At::entry) {
            // A prompt takes its digit and passes over other keys.
            if (is_digit(key)) {
                at_ = At::entry;
            }
        } else if (is_digit(key) || key == '.' || key == 'e') {
            number_under_way_ = true;
        } else if (key != 'm') {
            // m changes the sign of a number under way, or of X on an empty line; any other
            // key ends the entry (or, Backspace, may).
            number_under_way_ = false;
            if (key == 'f' || key == 'E' || key == ']') {
                at_ = At::digit_prompt;
            } else if (key == '[') {
                at_ = At::store_prompt;
            }
        }
    }

    At at_ = At::entry;
    bool number_under_way_ = false;
};

std::string quoted(std::string_view token) {
    std::string text = "\"";
    for (const char character : token) {
        text += character >= first_printable && character <= last_printable
                    ? std::string(1, character)
                    : "\\x" + describe_character(character).substr(2);
    }
    return text + "\"";
}

} // namespace

KeyTextError::KeyTextError(std::string token, std::size_t offset, const std::string& reason)
    : std::runtime_error(quoted(token) + " " + reason), token_(std::move(token)), offset_(offset) {}

// A token's keys are known only once the next token is: the Enter that ends a number under way
// is typed only before what would go on typing it. So each token is held back until the next
// one has been read.
void for_each_typed_token(std::string_view text,
                          const std::function<void(const TypedToken&)>& each) {
    std::optional<TypedToken> held;
    KeyPosition position;
    for (std::size_t start = text.find_first_not_of(blanks); start != std::string_view::npos;) {
        const std::size_t end = std::min(text.find_first_of(blanks, start), text.size());
        const std::string_view token = text.substr(start, end - start);
        TypedToken typed{std::string(token), start, token_keys(token, start)};
        if (held) {
            if (position.number_under_way() && starts_a_number(typed.keys)) {
                held->keys += static_cast<char>(key_enter);
                position.type(std::string_view(&held->keys.back(), 1));
            }
            each(*held);
        }
        position.type(typed.keys);
        held = std::move(typed);
        start = text.find_first_not_of(blanks, end);
    }
    if (held) {
        each(*held);
    }
}

std::vector<TypedToken> read_key_text(std::string_view text) {
    std::vector<TypedToken> tokens;
    for_each_typed_token(text, [&](const TypedToken& token) { tokens.push_back(token); });
    return tokens;
}

std::string keys_of(const std::vector<TypedToken>& tokens) {
    std::string keys;
    for (const TypedToken& token : tokens) {
        keys += token.keys;
    }
    return keys;
}

} // namespace rpn
