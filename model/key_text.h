// The text form of keys: a line such as "2 3 + -1.5 *" read as the keys that type it on the
// calculator's keyboard. Pasted text and the calculator's keys from the shell both go through it.
//
//   - Blanks (spaces, tabs, line ends) separate tokens and type nothing, except Enter where
//     the keys so far leave a number being typed (a number token, or one such as "3+4") and
//     the next token's first key is a digit or a point, which would otherwise go on typing the
//     same number: "2 3" is 2, Enter, 3; "3+4 5 *" is 20. A prompt's digit is no number:
//     "f 2 3" is FIX 2, then 3.
//   - A number in the C locale's form (-12.5e-3, +7, .5, 1E5) types the keys that enter its
//     value: digits and point, "m" after them for a minus sign and, where the number needs an
//     exponent, "e", the exponent's digits and "m" after them for a negative one. It is typed
//     without an exponent wherever the entry line holds it so (1E5 types 100000), and the
//     calculator then reads exactly the decimal written; otherwise its digits are rounded to
//     those that the field holds and the exponent takes the rest. No form fits a number
//     beyond what the exponent field can make up for: it is refused.
//   - <Enter>, <Backspace> (or <BS>) and <Esc> name those keys.
//   - Any other token types its characters, exactly as written: "f2" is FIX 2, "3+4*" is 3, +,
//     4 and *.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rpn {

// One token of a text and the key bytes that it types. The Enter that a blank types after a
// number belongs to the number: it is the key that ends that number's entry.
struct TypedToken {
    std::string token;
    std::size_t offset = 0; // of the token's first character in the text
    std::string keys;
    friend bool operator==(const TypedToken&, const TypedToken&) = default;
};

// A text that no keys can type; what() names the token and says why.
class KeyTextError : public std::runtime_error {
  public:
    KeyTextError(std::string token, std::size_t offset, const std::string& reason);
    const std::string& token() const { return token_; }
    std::size_t offset() const { return offset_; }

  private:
    std::string token_;
    std::size_t offset_;
};

// The tokens of the text, each with its keys, in order. Throws KeyTextError for the first
// token that cannot be typed: an unknown <name>, a character that no key types (a control
// character or one outside ASCII), a number with grouping commas, or a number too large or too
// small for any form that the entry fields hold.
std::vector<TypedToken> read_key_text(std::string_view text);

// Calls each with every token of the text and its keys, in order, as read_key_text would
// return them, holding only one token at a time; throws as read_key_text does, once the tokens
// before the one that cannot be typed have been given.
void for_each_typed_token(std::string_view text,
                          const std::function<void(const TypedToken&)>& each);

// All the keys of the tokens, in order.
std::string keys_of(const std::vector<TypedToken>& tokens);

} // namespace rpn
