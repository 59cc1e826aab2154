// The prompts of FIX, SCI, RCL and STO stand on the X line, with the text of their command's
// row, and take one more key (STO with register arithmetic two). Keys are read one code at a
// time: a key outside the prompt's set is passed over without a sound, so the 0 that begins an
// extended key is skipped and its second code counts if it is in the set. Backspace leaves a
// prompt without a change; Esc ends the program.
#include "interact/prompts.h"

#include "console/console.h"
#include "interact/entry_editor.h"
#include "interact/reporter.h"
#include "view/places.h"

#include <array>
#include <optional>
#include <string_view>

namespace rpn {

namespace {

constexpr std::string_view digit_keys = "0123456789";

// The keys that a prompt takes, NUL-terminated: digits, for STO's first key also the
// operations, then Backspace and Esc.
template <Operand operand>
constexpr auto prompt_keys = [] {
    constexpr std::size_t operation_count =
        operand == Operand::operation_and_digit ? register_operation_keys.size() : 0;
    std::array<char, digit_keys.size() + operation_count + 3> keys{};
    std::size_t next = 0;
    for (const char digit : digit_keys) {
        keys[next++] = digit;
    }
    for (std::size_t index = 0; index < operation_count; ++index) {
        keys[next++] = static_cast<char>(register_operation_keys[index].key);
    }
    keys[next++] = static_cast<char>(key_backspace);
    keys[next++] = static_cast<char>(key_escape);
    return keys;
}();

void show_prompt(Console& console, std::string_view text) {
    console.move_cursor(message_place.column, message_place.row);
    console.set_text_colour(cycle_colours.prompt_fg);
    console.set_text_background(cycle_colours.prompt_bg);
    console.put_string(text);
}

// Reads keys until one of the set arrives; none once the keys have ended or the listener has
// stopped the run at a key passed over.
std::optional<std::uint8_t> read_key_of(Session& session, const char* set) {
    std::optional<std::uint8_t> key = session.console.read_key(KeyWait::other);
    while (key && !is_in_set(*key, set)) {
        if (report_unused_key(session, UnusedKey::passed_over, *key) == RunGoesOn::no) {
            return std::nullopt;
        }
        key = session.console.read_key(KeyWait::other);
    }
    return key;
}

// How a key of a prompt's set other than a digit or an operation ends the prompt.
PromptEnd end_of_prompt(std::optional<std::uint8_t> key) {
    if (!key) {
        return PromptEnd::stopped;
    }
    return *key == key_escape ? PromptEnd::exit : PromptEnd::left;
}

// The digit that ends a prompt, with the operation read before it, if any.
PromptResult read_digit(Session& session, std::optional<RegisterOperation> operation) {
    const std::optional<std::uint8_t> key =
        read_key_of(session, prompt_keys<Operand::digit>.data());
    if (!key || !is_digit(*key)) {
        return {end_of_prompt(key), {}};
    }
    return {PromptEnd::operand, {digit_value(*key), operation}};
}

// STO's first key: a digit, or an operation whose key and a blank follow "STO " before the
// digit is read.
PromptResult read_operation_and_digit(Session& session) {
    const std::optional<std::uint8_t> key =
        read_key_of(session, prompt_keys<Operand::operation_and_digit>.data());
    if (key && is_digit(*key)) {
        return {PromptEnd::operand, {digit_value(*key), std::nullopt}};
    }
    const RegisterOperationKey* operation = key ? register_operation_for_key(*key) : nullptr;
    if (operation == nullptr) {
        return {end_of_prompt(key), {}};
    }
    const std::array<char, 2> shown{static_cast<char>(operation->key), ' '};
    session.console.put_string(std::string_view(shown.data(), shown.size()));
    return read_digit(session, operation->operation);
}

} // namespace

PromptResult read_operand(Session& session, const Command& command) {
    show_prompt(session.console, command.prompt.text);
    if (command.prompt.operand == Operand::operation_and_digit) {
        return read_operation_and_digit(session);
    }
    return read_digit(session, std::nullopt);
}

} // namespace rpn
