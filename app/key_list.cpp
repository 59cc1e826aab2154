#include "app/key_list.h"

#include "compute/command_table.h"
#include "language/key_text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace rpn {

namespace {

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

constexpr std::string_view digit_keys = "0-9 .";
constexpr std::string_view digit_keys_summary = "type a number: its digits and point";

// The widths of the key and name columns: the longest of each, and a blank. A named key of the
// text form, which has no name, spans both.
struct ColumnWidths {
    std::size_t key = digit_keys.size();
    std::size_t name = exponent_key_name.size();
};

ColumnWidths column_widths() {
    ColumnWidths widths;
    for (const Command& command : commands) {
        widths.key = std::max(widths.key, key_name(command.key).size());
        widths.name = std::max(widths.name, command.name.size());
    }
    return {widths.key + 1, widths.name + 1};
}

// The text and blanks to the width, or one blank after a longer text.
std::string padded(std::string_view text, std::size_t width) {
    std::string line(text);
    line.resize(std::max(width, line.size() + 1), ' ');
    return line;
}

std::string key_line(const ColumnWidths& widths, std::string_view key, std::string_view name,
                     std::string_view summary) {
    return "  " + padded(key, widths.key) + padded(name, widths.name) + std::string(summary) + "\n";
}

} // namespace

std::string key_list_text() {
    const ColumnWidths widths = column_widths();
    std::string text = "Keys of the calculator (letters are case-sensitive):\n";
    text += key_line(widths, digit_keys, "", digit_keys_summary);
    text += key_line(widths, "e", exponent_key_name, exponent_key_summary);
    for (const Command& command : commands) {
        text += key_line(widths, key_name(command.key), command.name, command.summary);
    }
    text += "\nNamed keys of the text form (-k and pasted text):\n";
    for (const NamedKey& named : named_keys()) {
        text += "  " + padded(named.name, widths.key + widths.name) + "types " +
                key_name(named.key) + "\n";
    }
    return text;
}

} // namespace rpn
