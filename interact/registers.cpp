// The prompts of FIX, SCI, RCL and STO stand on the entry line and take one more key (STO
// with register arithmetic two). Keys are read one code at a time: a key outside the
// prompt's set is passed over without a sound, so the 0 that begins an extended key is
// skipped and its second code counts if it is in the set. Backspace leaves a prompt without
// a change; Esc ends the program.
#include "interact/registers.h"

#include "compute/errors.h"
#include "interact/command_cycle.h"
#include "model/calc_state.h"
#include "screen/console.h"
#include "screen/device.h"
#include "screen/panels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rpn {

namespace {

constexpr int prompt_column = 11;
constexpr int prompt_row = 8;

// Key sets, NUL-terminated.
constexpr char digit_keys[] = "0123456789\b\x1b";
constexpr char store_keys[] = "0123456789+-*/\b\x1b";

// STO's register arithmetic, with X as the right operand.
struct RegisterOperation {
    char key;
    std::string_view prompt; // written after "STO "
    bool divides;            // refuses an X of zero or NaN
    double (*apply)(double register_value, double x);
};

constexpr std::array<RegisterOperation, 4> register_operations{{
    {'+', "+ ", false, [](double register_value, double x) { return register_value + x; }},
    {'-', "- ", false, [](double register_value, double x) { return register_value - x; }},
    {'*', "* ", false, [](double register_value, double x) { return register_value * x; }},
    {'/', "/ ", true, [](double register_value, double x) { return register_value / x; }},
}};

bool is_digit_key(std::uint8_t key) {
    return key >= '0' && key <= '9';
}
int digit_of(std::uint8_t key) {
    return key - '0';
}

void show_prompt(EntryColours colours, std::string_view text) {
    move_cursor(prompt_column, prompt_row);
    set_text_colour(colours.prompt_fg);
    set_text_background(colours.prompt_bg);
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

void set_display_format(EntryColours colours, std::string_view prompt, std::int16_t sci_mode) {
    show_prompt(colours, prompt);
    if (const std::optional<int> digits = read_digit()) {
        calc.display_digits = static_cast<std::int16_t>(*digits);
        calc.sci_mode = sci_mode;
    }
}

// R[index] <- R[index] combined with X. Division by a zero or NaN X is refused; an infinite
// result is reported and the register keeps its old value.
void store_with_operation(const RegisterOperation& operation, int index) {
    const double x = calc.stack[stack_x];
    if (operation.divides && (x == 0 || std::isnan(x))) {
        report_error(DIV_BY_ZERO);
        return;
    }
    double& target = calc.registers[index];
    const double old_value = target;
    target = operation.apply(target, x);
    if (check_result(target) != 0) {
        target = old_value;
    }
}

} // namespace

void prompt_fix(EntryColours colours) {
    set_display_format(colours, "FIX ", 0);
}

void prompt_sci(EntryColours colours) {
    set_display_format(colours, "SCI ", 1);
}

// After Enter or a cleared X the recalled value replaces X; otherwise it pushes X up.
void prompt_recall(EntryColours colours) {
    show_prompt(colours, "RCL ");
    if (const std::optional<int> index = read_digit()) {
        if (calc.recall_lift != 0) {
            lift_stack();
        }
        calc.stack[stack_x] = calc.registers[*index];
    }
}

void prompt_store(EntryColours colours) {
    show_prompt(colours, "STO ");
    const std::uint8_t key = read_key_of(store_keys);
    if (key == key_backspace) {
        return;
    }
    if (is_digit_key(key)) {
        calc.registers[digit_of(key)] = calc.stack[stack_x];
        return;
    }
    // Besides digits and Backspace, the key set holds only the operators of the table.
    const RegisterOperation& operation =
        *std::ranges::find(register_operations, static_cast<char>(key), &RegisterOperation::key);
    put_string(operation.prompt);
    if (const std::optional<int> index = read_digit()) {
        store_with_operation(operation, *index);
    }
}

void clear_registers() {
    calc.registers.fill(0.0);
    show_register_panel();
}

} // namespace rpn
