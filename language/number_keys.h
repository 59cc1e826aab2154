// Number words of the text form of keys (language/key_text.h), and the keys that enter them on
// the entry line: as written, or in another form, or why no form of the entry line does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rpn {

// How a word reads as a number: not at all; typed as written; typed in another form than the
// word's own (its digits or exponent on the entry line are then not those that the word
// shows); or refused, no form of the entry line typing it.
enum class NumberForm : std::uint8_t { none, as_written, retyped, refused };

struct NumberWord {
    NumberForm form = NumberForm::none;
    std::string_view refusal; // why it is refused
};

// The word as a number: an optional sign, digits with an optional point (one digit at least),
// and an optional e or E with an optional sign and digits. The keys that enter it, as written
// or retyped, are appended to keys.
NumberWord number_word(std::string_view word, std::string& keys);

// Whether the word is a number, as number_word reads it.
bool is_number_word(std::string_view word);

// Whether the word would be a number without its commas: 1,234.5 is meant as a number, and
// typed as keys it would silently lose its commas.
bool is_grouped_number(std::string_view word);

} // namespace rpn
