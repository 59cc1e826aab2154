// The prompts of FIX, SCI, RCL and STO stand on the X line and take one more key (STO with
// register arithmetic two). Keys are read one code at a time: a key outside the
// prompt's set is passed over without a sound, so the 0 that begins an extended key is
// skipped and its second code counts if it is in the set. Backspace leaves a prompt without
// a change; Esc ends the program.
#include "interact/prompts.h"

#include "compute/registers.h"
#include "interact/command_cycle.h"
#include "interact/entry_editor.h"
#include "screen/console.h"
#include "screen/panels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rpn {

namespace {

// Key sets, NUL-terminated.
constexpr char digit_keys[] = "0123456789\b\x1b";
constexpr char store_keys[] = "0123456789+-*/\b\x1b";

// STO's register arithmetic: the key, and the prompt written after "STO ".
struct OperationKey {
    char key;
    std::string_view prompt;
    RegisterOperation operation;
};

constexpr std::array<OperationKey, 4> operation_keys{{
    {'+', "+ ", RegisterOperation::add},
    {'-', "- ", RegisterOperation::subtract},
    {'*', "* ", RegisterOperation::multiply},
    {'/', "/ ", RegisterOperation::divide},
}};

bool is_digit_key(std::uint8_t key) {
    return key >= '0' && key <= '9';
}
int digit_of(std::uint8_t key) {
    return key - '0';
}

void show_prompt(std::string_view text) {
    move_cursor(message_place.column, message_place.row);
    set_text_colour(cycle_colours.prompt_fg);
    set_text_background(cycle_colours.prompt_bg);
    put_string(text);
}

// Reads keys until one of the set arrives and returns it; Esc does not return.
std::uint8_t read_key_of(const char* set) {
    std::uint8_t key = read_key();
    while (!is_in_set(key, set)) {
        key = read_key();
    }
    if (key == key_escape) {
        end_program();
    }
    return key;
}

// The digit typed at a prompt of digits, or nothing for Backspace.
std::optional<int> read_digit() {
    const std::uint8_t key = read_key_of(digit_keys);
    if (key == key_backspace) {
        return std::nullopt;
    }
    return digit_of(key);
}

Outcome prompt_display_format(CalcState state, std::string_view prompt, std::int16_t sci_mode) {
    show_prompt(prompt);
    if (const std::optional<int> digits = read_digit()) {
        return display_format_command(state, sci_mode, static_cast<std::int16_t>(*digits));
    }
    return state;
}

} // namespace

Outcome prompt_fix(CalcState state) {
    return prompt_display_format(state, "FIX ", 0);
}

Outcome prompt_sci(CalcState state) {
    return prompt_display_format(state, "SCI ", 1);
}

Outcome prompt_recall(CalcState state) {
    show_prompt("RCL ");
    if (const std::optional<int> index = read_digit()) {
        return recall_command(state, *index);
    }
    return state;
}

Outcome prompt_store(CalcState state) {
    show_prompt("STO ");
    const std::uint8_t key = read_key_of(store_keys);
    if (key == key_backspace) {
        return state;
    }
    if (is_digit_key(key)) {
        return store_command(state, digit_of(key));
    }
    // Besides digits and Backspace, the key set holds only the operators of the table.
    const OperationKey& operation =
        *std::ranges::find(operation_keys, static_cast<char>(key), &OperationKey::key);
    put_string(operation.prompt);
    if (const std::optional<int> index = read_digit()) {
        return store_with_operation_command(state, operation.operation, *index);
    }
    return state;
}

} // namespace rpn
