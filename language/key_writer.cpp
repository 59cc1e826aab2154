#include "language/key_writer.h"

#include "language/key_text.h"
#include "model/keys.h"

#include <algorithm>

namespace rpn {

namespace {

constexpr char first_graphic = '!';
constexpr char last_graphic = '~';

bool is_graphic(std::uint8_t key) {
    return key >= first_graphic && key <= last_graphic;
}

bool is_letter(std::uint8_t key) {
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
}

// The shortest name that the text form gives a key that no character writes ("<BS>", not
// "<Backspace>"); empty for the others.
std::string_view name_of(std::uint8_t key) {
    std::string_view shortest;
    for (const NamedKey& named : named_keys()) {
        if (named.key == key && (shortest.empty() || named.name.size() < shortest.size())) {
            shortest = named.name;
        }
    }
    return shortest;
}

} // namespace

bool is_writable_key(std::uint8_t key) {
    return is_graphic(key) || !name_of(key).empty();
}

void append_key_text(std::string& text, std::string_view keys) {
    const std::size_t word_start = text.size();
    for (std::size_t at = 0; at < keys.size(); ++at) {
        const auto key = static_cast<std::uint8_t>(keys[at]);
        if (is_graphic(key)) {
            text += static_cast<char>(key);
            // "<s" would begin a name: the "<" stands alone.
            if (key == '<' && at + 1 < keys.size() &&
                is_letter(static_cast<std::uint8_t>(keys[at + 1]))) {
                text += ' ';
            }
        } else {
            text += name_of(key);
        }
    }
    // Only the word after the last blank can read as a number, or spell a key's name, which the
    // reader refuses ("bs": b refused, then the sine): a "<" ends neither.
    const std::size_t last_word = std::max(word_start, text.rfind(' ') + 1);
    const std::string_view word = std::string_view(text).substr(last_word);
    if (word.size() > 1 && (reads_as_number(word) || spells_key_name(word))) {
        text.insert(text.size() - 1, 1, ' ');
    }
}

} // namespace rpn
