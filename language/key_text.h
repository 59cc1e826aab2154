// The text form of keys: a line such as "2 3 + -1.5 *" read as the keys that type it on the
// calculator's keyboard. Pasted text and the calculator's keys from the shell both go through it.
//
//   - Blanks (spaces, tabs, line ends) separate words. A line ends at a newline, a carriage
//     return, or both in this order. A word that begins with "#" comments out the rest of its
//     line. A UTF-8 byte-order mark at the start of the text is passed over.
//   - A blank types nothing, except where the keys so far leave a number being typed (a number
//     word, or one such as "3+4", whatever its last key: "12<BS>" leaves 1 being typed, and
//     "12q" 12, its q refused): Enter before a word whose first key is a digit or a point,
//     which would otherwise go on typing the same number ("2 3" is 2, Enter, 3; a prompt's
//     digit is no number: "f 2 3" is FIX 2, then 3); and after a number word typed in another
//     form than its own, FIX left with Backspace before a word whose first key is m, e or
//     Backspace, which would otherwise edit digits that were not written: the word's number
//     is entered, and the keys after it act on X ("2e3 m" is -2000, "1.5e-12 m" is -1.5e-12).
//   - A number in the C locale's form (-12.5e-3, +7, .5, 1E5) types its characters as written,
//     a minus sign as "m" after them, where the entry line holds them so (no exponent, no plus
//     sign, at most 11 characters). Any other is typed in another form: rounded to 11
//     significant digits, without an exponent where the entry line holds it so (1E5 types
//     100000), which the calculator reads exactly, else as a mantissa of at most 11 characters
//     and a power of ten from -308 to 308. A number outside the double range takes any power
//     that the exponent's three digits write, and the entry reports OVERFLOW or UNDERFLOW. A
//     number for which no such form exists is refused: 11 significant digits below 1e-298,
//     fewer below 1e-309, anything below 1e-318 or from 1e1010 on, and the largest doubles,
//     from 1.79769313485e308, whose 11 digits lie beyond the range (language/number_keys.h).
//     A word longer than 4096 characters is no number.
//   - <Enter>, <Backspace> (or <BS>) and <Esc> name those keys, inside a word too. A "<"
//     before a letter begins a name; one that is not closed by ">" after its letters, or names
//     no key, is refused. Any other "<" is the R->D key. A word that spells a key's name
//     without its brackets, in any case ("Enter", "bs", "Tab"), is refused.
//   - Any other word types its characters, exactly as written: "f2" is FIX 2, "3+4*" is 3, +,
//     4 and *.
#pragma once

#include "language/key_position.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rpn {

// A place in a text: its line and column, both from 1. Columns count characters, not bytes:
// a UTF-8 character takes one.
struct TextPlace {
    std::size_t line = 1;
    std::size_t column = 1;
    friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// One token of a text and the key bytes that it types. The Enter that a blank types after a
// number belongs to the number: it is the key that ends that number's entry.
struct TypedToken {
    std::string token;
    TextPlace place; // of the token's first character
    std::string keys;
    // A number word: its keys type the number, not its characters one by one.
    bool number = false;
    // A word longer than any number gives its keys in pieces, each a token of its own: token
    // is then the word's first characters, as many as a message quotes, and piece the
    // characters that type the keys, piece_column characters after the word's first. Its last
    // piece may be the keys of the blank after it alone, without characters. Any other token
    // has no piece.
    std::string piece;
    std::size_t piece_column = 0;
    // The token goes on with the word of the token before it.
    bool continued = false;
    friend bool operator==(const TypedToken&, const TypedToken&) = default;
};

// What in a token types one of its keys, and where that stands in the text.
struct KeySource {
    std::string_view text;
    TextPlace place;
};

// What in the token types its key of the given index: a character or a key's name; the whole
// token, at its place, for a number and for the keys that the blank after the word types.
KeySource key_source(const TypedToken& token, std::size_t key);

// A token that no keys can type; what() says why.
class KeyTextError : public std::runtime_error {
  public:
    KeyTextError(std::string token, TextPlace place, std::string refused,
                 const std::string& reason);
    const std::string& token() const { return token_; }
    // What in the token is refused: the whole token, a name, or the bytes of one character.
    const std::string& refused() const { return refused_; }
    // Of the refused part's first character.
    TextPlace place() const { return place_; }

  private:
    std::string token_;
    std::string refused_;
    TextPlace place_;
};

// Reads a text given in blocks, of any size, as its tokens with their keys, in order. Where a
// token leaves a number under way, its keys are known only once the next word's are (what the
// blank after it types depends on what follows), so it is given once the next one has been
// read, or at the end; any other token is given at once. Holds the word being read, up to the
// longest that a number may be, and the token held back, nothing of the text before them: a
// longer word is typed a piece at a time, as it is read.
class KeyTextReader {
  public:
    using TokenSink = std::function<void(TypedToken&&)>;
    explicit KeyTextReader(TokenSink each);

    // The next block of the text; a word may run on from one block into the next. Throws
    // KeyTextError for a token that cannot be typed, once every token before it has been
    // given; the reader takes nothing more after that.
    void read(std::string_view block);
    // The text has ended: the last tokens are given.
    void end();

  private:
    void take(std::string_view block, bool text_ends);
    std::string_view pass_byte_order_mark(std::string_view block, bool text_ends);
    void scan(std::string_view block);
    std::size_t pass_comment(std::string_view block, std::size_t at);
    std::size_t take_word_run(std::string_view block, std::size_t at);
    void pass_blank(char blank);
    bool in_word() const { return long_word_ || !word_.empty(); }
    void end_word();
    void begin_long_word();
    void give_piece(bool word_ends);
    void end_long_word();
    void give_held_before(std::string_view next_keys);
    void give_held();

    TokenSink each_;
    // The word being read, which the next block may go on with; of a long word, the end of
    // what has been read that the next piece may go on with.
    std::string word_;
    TextPlace word_place_;
    bool long_word_ = false;
    std::string long_word_head_;       // its first characters, for messages
    std::size_t long_word_column_ = 0; // its characters before word_
    // Of the next character of the text; inside a comment, of the comment's first character
    // (the comment ends at a line end, where the column begins again).
    TextPlace next_place_;
    bool in_comment_ = false;
    bool after_carriage_return_ = false; // the newline of a CR LF ends no second line
    // Until the first byte that is not a byte-order mark's, the mark's bytes seen.
    bool past_text_start_ = false;
    std::size_t mark_bytes_seen_ = 0;
    // The token held back, while holding_; its strings keep their buffers from one token to
    // the next.
    TypedToken held_;
    bool holding_ = false;
    bool held_retyped_number_ = false;
    // Where the keys given and held leave the calculator, as far as the next key's meaning
    // goes: the keys of the blank after the held token depend on it.
    KeyPosition position_;
};

// The tokens of the text, each with its keys, in order. Throws KeyTextError for the first
// token that cannot be typed: one with an unknown <name> or a character that no key types (a
// control character or one outside ASCII), a number with grouping commas, or a number that no
// form of the entry line types.
std::vector<TypedToken> read_key_text(std::string_view text);

// Calls each with every token of the text and its keys, in order, as read_key_text would
// return them, holding only one token at a time; throws as read_key_text does, once the tokens
// before the one that cannot be typed have been given.
void for_each_typed_token(std::string_view text, KeyTextReader::TokenSink each);

// A key that the text form names, and the key byte that the name types.
struct NamedKey {
    std::string_view name;
    std::uint8_t key;
};

// Every named key of the text form.
std::span<const NamedKey> named_keys();

// Whether a word is read as a number, or refused as one written with grouping commas: the
// words that do not type their characters one by one.
bool reads_as_number(std::string_view word);

// Whether a word spells a key's name without its brackets, in any case ("Enter", "bs", "Tab"):
// the text form refuses it rather than type its letters as commands.
bool spells_key_name(std::string_view word);

// All the keys of the tokens, in order.
std::string keys_of(const std::vector<TypedToken>& tokens);

} // namespace rpn
