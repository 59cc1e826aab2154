#include "language/key_position.h"

#include "compute/command_table.h"

#include <array>

namespace rpn {

namespace {

// Indexed by key: where a command key typed at the entry line leaves the calculator, as the
// command's prompt says.
constexpr std::array<KeyPlace, 256> place_after_command = [] {
    std::array<KeyPlace, 256> places{};
    for (const Command& command : commands) {
        if (command.prompt.operand == Operand::operation_and_digit) {
            places[command.key] = KeyPlace::operation_prompt;
        } else if (command.prompt.operand == Operand::digit) {
            places[command.key] = KeyPlace::digit_prompt;
        }
    }
    return places;
}();

// Indexed by key: the keys that end an entry, wherever in it they come.
constexpr std::array<bool, 256> ends_entry_key = [] {
    std::array<bool, 256> ends{};
    for (const char key : std::string_view(command_keys.data())) {
        ends[static_cast<unsigned char>(key)] = true;
    }
    return ends;
}();

} // namespace

void KeyPosition::type(std::uint8_t key) {
    if (at_ == KeyPlace::operation_prompt && register_operation_for_key(key) != nullptr) {
        at_ = KeyPlace::digit_prompt;
    } else if (at_ != KeyPlace::entry) {
        // A prompt takes its digit, is left with Backspace and passes over other keys.
        if (is_digit(key) || key == key_backspace) {
            at_ = KeyPlace::entry;
        }
    } else if (ends_entry_key[key] || (key == 'm' && mantissa_.empty() && !in_exponent_)) {
        // m on an empty line is CHS, a command.
        end_entry(key);
    } else if (in_exponent_) {
        type_in_exponent(key);
    } else {
        type_in_mantissa(key);
    }
}

void KeyPosition::type_in_mantissa(std::uint8_t key) {
    if (mantissa_.accept(key)) {
        number_begun_ = true;
    } else if (key == 'm') {
        mantissa_.change_sign();
    } else if (key == 'e') {
        if (mantissa_.empty()) {
            mantissa_.begin_with('1');
        }
        number_begun_ = true;
        in_exponent_ = true;
    } else if (key == key_backspace) {
        // Backspace that leaves the field empty cancels the entry.
        mantissa_.erase_last();
        if (mantissa_.empty()) {
            end_entry(key);
        }
    }
    // Any other key is refused, and the number goes on.
}

void KeyPosition::type_in_exponent(std::uint8_t key) {
    if (exponent_.accept(key)) {
        return;
    }
    if (key == 'm') {
        exponent_.change_sign();
    } else if (key == key_backspace) {
        // Backspace that leaves the exponent empty closes it, and the mantissa goes on.
        exponent_.erase_last();
        in_exponent_ = !exponent_.empty();
    }
}

void KeyPosition::end_entry(std::uint8_t key) {
    number_begun_ = false;
    in_exponent_ = false;
    mantissa_.clear();
    exponent_.clear();
    at_ = place_after_command[key];
}

} // namespace rpn
