#include "app/key_list.h"

#include "model/commands.h"
#include "model/key_text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace rpn {

namespace {

constexpr std::size_t key_column_width = 11;
constexpr std::size_t name_column_width = 12;

// The key as its keycap reads.
std::string key_name(std::uint8_t key) {
    switch (key) {
    case key_backspace:
        return "Backspace";
    case key_enter:
        return "Enter";
    case key_escape:
        return "Esc";
    default:
        return std::string(1, static_cast<char>(key));
    }
}

// The text padded with blanks to the width, and one blank at least.
std::string column(std::string_view text, std::size_t width) {
    std::string padded(text);
    padded.resize(std::max(width, padded.size() + 1), ' ');
    return padded;
}

std::string key_line(std::string_view key, std::string_view name, std::string_view summary) {
    return "  " + column(key, key_column_width) + column(name, name_column_width) +
           std::string(summary) + "\n";
}

} // namespace

std::string key_list_text() {
    std::string text = "Keys of the calculator (letters are case-sensitive):\n";
    text += key_line("0-9 .", "", "type a number: its digits and point");
    text += key_line("e", exponent_key_name, exponent_key_summary);
    for (const Command& command : commands) {
        text += key_line(key_name(command.key), command.name, command.summary);
    }
    text += "\nNamed keys of the text form (-k and pasted text):\n";
    for (const NamedKey& named : named_keys()) {
        text += key_line(named.name, "", "types " + key_name(named.key));
    }
    return text;
}

} // namespace rpn
