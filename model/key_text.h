// The text form of keys: a line such as "2 3 + -1.5 *" read as the keys that type it on the
// calculator's keyboard. Pasted text and the calculator's keys from the shell both go through it.
//
//   - Blanks (spaces, tabs, line ends) separate words. A word that begins with "#" comments out
//     the rest of its line.
//   - A blank types nothing, except where the keys so far leave a number being typed (a number
//     word, or one such as "3+4"): Enter before a word whose first key is a digit or a point,
//     which would otherwise go on typing the same number ("2 3" is 2, Enter, 3; a prompt's
//     digit is no number: "f 2 3" is FIX 2, then 3); and after a number word typed in another
//     form than its own, X<>Y twice before a word whose first key is m, e or Backspace, which
//     would otherwise edit digits that were not written: the word's number is entered, and the
//     keys after it act on X ("2e3 m" is -2000, "1.5e-12 m" is -1.5e-12).
//   - A number in the C locale's form (-12.5e-3, +7, .5, 1E5) types its characters as written,
//     a minus sign as "m" after them, where the entry line holds them so (no exponent, no plus
//     sign, at most 11 characters). Any other is typed in another form: rounded to 11
//     significant digits, without an exponent where the entry line holds it so (1E5 types
//     100000), which the calculator reads exactly, else as a mantissa of at most 11 characters
//     and a power of ten from -308 to 308. A number outside the double range takes any power
//     that the exponent's three digits write, and the entry reports OVERFLOW or UNDERFLOW. A
//     number for which no such form exists is refused: 11 significant digits below 1e-298,
//     fewer below 1e-309, anything below 1e-318 or from 1e1010 on.
//   - <Enter>, <Backspace> (or <BS>) and <Esc> name those keys, inside a word too. A "<"
//     before a letter begins a name; one that is not closed by ">" after its letters, or names
//     no key, is refused. Any other "<" is the R->D key.
//   - Any other word types its characters, exactly as written: "f2" is FIX 2, "3+4*" is 3, +,
//     4 and *.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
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
// token that cannot be typed: an unknown <name> (the error's token is the name), a character
// that no key types (a control character or one outside ASCII), a number with grouping commas,
// or a number that no form of the entry line types.
std::vector<TypedToken> read_key_text(std::string_view text);

// Calls each with every token of the text and its keys, in order, as read_key_text would
// return them, holding only one token at a time; throws as read_key_text does, once the tokens
// before the one that cannot be typed have been given.
void for_each_typed_token(std::string_view text,
                          const std::function<void(const TypedToken&)>& each);

// A key that the text form names, and the key byte that the name types.
struct NamedKey {
    std::string_view name;
    std::uint8_t key;
};

// Every named key of the text form.
std::span<const NamedKey> named_keys();

// All the keys of the tokens, in order.
std::string keys_of(const std::vector<TypedToken>& tokens);

} // namespace rpn
