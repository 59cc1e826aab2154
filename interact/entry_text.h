// The text of a number as the entry line takes it, and the reading of number texts as the C
// library reads them.
#pragma once

#include "model/keys.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rpn {

// The number as strtod reads the whole text in the C locale: 0 where the text holds no number
// ("", "-", "."), an infinity or a zero beyond the double's range. The texts read here hold
// no blanks, plus signs or hexadecimal forms, on which from_chars and strtod differ.
double read_number(std::string_view text);
// The same in the x87 extended format, as strtold reads it.
long double read_extended_number(std::string_view text);

// Digits, at most one point and a leading minus sign, and whether a character has ever been
// accepted: Backspace and the sign can take the text back to nothing while the entry goes on,
// and then the entry is that empty number, not the X it showed before.
class EntryText {
  public:
    // The longest text: a main entry's characters and the sign in front of them.
    static constexpr std::size_t capacity = main_entry_max_chars + 1;

    std::string_view chars() const { return {characters_.data(), length_}; }
    std::size_t length() const { return length_; }
    bool accepted() const { return accepted_; }
    bool holds_point() const { return chars().find('.') != std::string_view::npos; }

    // A digit or the point typed after the text, which holds fewer than capacity characters.
    void type(char character) {
        characters_[length_++] = character;
        accepted_ = true;
    }
    // Takes the last character away; the text must hold one.
    void erase_last() { --length_; }
    // Takes the minus sign away, or puts one in front of a text shorter than capacity.
    void change_sign();

    double value() const { return read_number(chars()); }
    long double extended_value() const { return read_extended_number(chars()); }

  private:
    std::array<char, capacity> characters_{};
    std::size_t length_ = 0;
    bool accepted_ = false;
};

} // namespace rpn
