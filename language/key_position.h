// Where keys typed leave the calculator, as far as the text form of keys needs to know what the
// next key means: at the entry line, with or without a number being typed there, or at a
// prompt. At the entry line it follows the entry editor's rules for its fields.
#pragma once

#include "model/keys.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rpn {

// The entry line, or a prompt that waits for its digit or for STO's operation or digit.
enum class KeyPlace : std::uint8_t { entry, digit_prompt, operation_prompt };

// A field of the entry line, the main one or the exponent's, as the editor keeps it: its text
// (a sign, digits and a point) tells what a digit, the point, the sign and Backspace do next.
class FieldText {
  public:
    FieldText(std::size_t max_chars, bool takes_point)
        : max_chars_(max_chars), takes_point_(takes_point) {}

    bool empty() const { return text_.empty(); }
    // Takes a digit or a point, if the field accepts it.
    bool accept(std::uint8_t key) {
        const bool point = key == '.' && takes_point_ && text_.find('.') == std::string::npos;
        if ((!is_digit(key) && !point) || text_.size() >= max_chars_) {
            return false;
        }
        text_ += static_cast<char>(key);
        return true;
    }
    void change_sign() {
        if (text_.starts_with('-')) {
            text_.erase(0, 1);
        } else {
            text_.insert(0, 1, '-');
        }
    }
    void erase_last() {
        if (!text_.empty()) {
            text_.pop_back();
        }
    }
    void begin_with(char digit) { text_.assign(1, digit); }
    void clear() { text_.clear(); }

  private:
    std::string text_; // at most max_chars_ characters and a sign: never on the heap
    std::size_t max_chars_;
    bool takes_point_;
};

// Where the keys typed so far leave the calculator. A number stays under way after keys that
// edit it or that the editor refuses: "12<BS>" leaves 1 being typed, "12q" 12.
class KeyPosition {
  public:
    void type(std::string_view keys) {
        for (const char key : keys) {
            type(static_cast<std::uint8_t>(key));
        }
    }
    // A number has been begun at the entry line, and a digit or point typed now would go on
    // with it.
    bool number_under_way() const { return at_ == KeyPlace::entry && number_begun_; }

  private:
    void type(std::uint8_t key);
    void type_in_mantissa(std::uint8_t key);
    void type_in_exponent(std::uint8_t key);
    void end_entry(std::uint8_t key);

    KeyPlace at_ = KeyPlace::entry;
    // Whether the entry has accepted anything: its end enters what was typed.
    bool number_begun_ = false;
    FieldText mantissa_{static_cast<std::size_t>(main_entry_max_chars), true};
    bool in_exponent_ = false;
    FieldText exponent_{static_cast<std::size_t>(exponent_max_digits), false};
};

} // namespace rpn
