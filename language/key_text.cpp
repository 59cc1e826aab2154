#include "language/key_text.h"

#include "compute/command_table.h"
#include "language/number_keys.h"
#include "model/keys.h"
#include "model/utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <utility>
#include <variant>

namespace rpn {

namespace {

constexpr std::string_view blanks = " \t\n\r\v\f";
// Indexed by byte: the reader looks each byte up as it scans a run of them.
constexpr std::array<bool, 256> blank_bytes = [] {
    std::array<bool, 256> table{};
    for (const char blank : blanks) {
        table[static_cast<unsigned char>(blank)] = true;
    }
    return table;
}();
// FIX, left at its prompt with Backspace: ends a number's entry and changes nothing, where
// X<>Y twice would round the Y that the second exchange reads back to 11 digits.
constexpr std::array<char, 2> entry_closing_keys{'f', static_cast<char>(key_backspace)};
// Begins a comment where it begins a word; no key of the calculator is lost to it.
constexpr char comment_mark = '#';
static_assert(std::ranges::none_of(commands, [](const Command& command) {
    return command.key == comment_mark;
}));
// The characters that show a mark: a word holds nothing else, since blanks separate words.
constexpr char first_graphic = '!';
constexpr char last_graphic = '~';

constexpr std::array<NamedKey, 4> named_key_table{{
    {"<Enter>", key_enter},
    {"<Backspace>", key_backspace},
    {"<BS>", key_backspace},
    {"<Esc>", key_escape},
}};

bool is_blank(char byte) {
    return blank_bytes[static_cast<unsigned char>(byte)];
}

bool is_letter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

// A "<" before a letter begins a key name, which runs over letters to a ">"; a name that is
// not closed so, or names no key, is refused. Any other "<" is the R->D key.
std::string_view key_name_at(std::string_view word) {
    if (word.size() < 2 || word[0] != '<' || !is_letter(word[1])) {
        return {};
    }
    const std::size_t end =
        std::find_if_not(word.begin() + 1, word.end(), is_letter) - word.begin();
    return word.substr(0, end < word.size() && word[end] == '>' ? end + 1 : end);
}

// The characters that type the key at the start of a word that is not a number: a key's name,
// or one character.
std::string_view key_source_at(std::string_view word) {
    const std::string_view name = key_name_at(word);
    return name.empty() ? word.substr(0, 1) : name;
}

// A word that spells a key's name without its brackets, in any case: typed as its letters it
// would run commands that nobody meant ("Enter" opens SCI's prompt). Each named key, and Tab,
// which the calculator does not have.
constexpr std::string_view key_without_name = "Tab";

bool spells_name(std::string_view word, std::string_view name) {
    return std::ranges::equal(word, name, [](char left, char right) {
        return std::tolower(static_cast<unsigned char>(left)) ==
               std::tolower(static_cast<unsigned char>(right));
    });
}

// The name, "<Enter>" or "Tab", that the word spells without its brackets, if any.
std::optional<std::string_view> spelt_key_name(std::string_view word) {
    if (word.empty() || !is_letter(word.front())) {
        return std::nullopt; // most words, at once
    }
    for (const NamedKey& named : named_key_table) {
        if (spells_name(word, named.name.substr(1, named.name.size() - 2))) {
            return named.name;
        }
    }
    if (spells_name(word, key_without_name)) {
        return key_without_name;
    }
    return std::nullopt;
}

// The reason for refusing a word that spells a key's name; nothing for any other word.
std::optional<std::string> spelt_name_refusal(std::string_view word) {
    const std::optional<std::string_view> name = spelt_key_name(word);
    if (!name) {
        return std::nullopt;
    }
    const std::string reason = "a key's name without its brackets; ";
    if (*name == key_without_name) {
        return reason + "the calculator has no " + std::string(key_without_name) + " key";
    }
    return reason + "write " + std::string(*name) + " for the key";
}

constexpr std::string_view unknown_name =
    "no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc>";
constexpr std::string_view unclosed_name_hint =
    " (a '<' before a letter begins a name: write '< s' for the key '<', then s)";

// The keys of characters of a word that is not a number, each a key, and of the named keys in
// them, appended; place is of the text's first character, word the word as a message quotes it.
void append_character_keys(std::string_view text, std::string_view word, TextPlace place,
                           std::string& keys) {
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view source = key_source_at(text.substr(at));
        if (source.size() == 1) {
            keys += source.front();
        } else if (const auto named = std::ranges::find(named_key_table, source, &NamedKey::name);
                   named != named_key_table.end()) {
            keys += static_cast<char>(named->key);
        } else {
            // The characters are all ASCII here: their columns are their bytes.
            throw KeyTextError(std::string(word), {place.line, place.column + at},
                               std::string(source),
                               std::string(unknown_name) +
                                   std::string(source.ends_with('>') ? "" : unclosed_name_hint));
        }
        at += source.size();
    }
}

// The keys of one word, and whether they type a number in another form than the word's own.
struct WordKeys {
    std::string keys;
    bool retyped_number = false;
    bool number = false;
};

bool is_graphic(char character) {
    return character >= first_graphic && character <= last_graphic;
}

// The first character of the text that no key types, with the bytes that go on with it, at its
// column: each character is one lead byte and the continuation bytes after it. Place is of the
// text's first character, word the word as a message quotes it.
[[noreturn]] void refuse_character(std::string_view text, std::size_t at, std::string_view word,
                                   TextPlace place) {
    const std::size_t column =
        place.column +
        static_cast<std::size_t>(std::count_if(text.begin(), text.begin() + at, [](char byte) {
            return !is_utf8_continuation(byte);
        }));
    std::size_t end = at + 1;
    while (end < text.size() && is_utf8_continuation(text[end])) {
        ++end;
    }
    throw KeyTextError(std::string(word), {place.line, column},
                       std::string(text.substr(at, end - at)), "no key types this character");
}

void refuse_ungraphic_characters(std::string_view text, std::string_view word, TextPlace place) {
    const auto ungraphic = std::ranges::find_if_not(text, is_graphic);
    if (ungraphic != text.end()) {
        refuse_character(text, static_cast<std::size_t>(ungraphic - text.begin()), word, place);
    }
}

WordKeys word_keys(std::string_view word, TextPlace place) {
    refuse_ungraphic_characters(word, word, place);
    WordKeys keys;
    const NumberWord number = number_word(word, keys.keys);
    if (number.form == NumberForm::refused) {
        throw KeyTextError(std::string(word), place, std::string(word),
                           std::string(number.refusal));
    }
    if (number.form != NumberForm::none) {
        keys.retyped_number = number.form == NumberForm::retyped;
        keys.number = true;
        return keys;
    }
    if (is_grouped_number(word)) {
        throw KeyTextError(std::string(word), place, std::string(word),
                           "a number with grouping commas; write it without them");
    }
    if (const std::optional<std::string> refusal = spelt_name_refusal(word)) {
        throw KeyTextError(std::string(word), place, std::string(word), *refusal);
    }
    append_character_keys(word, word, place, keys.keys);
    return keys;
}

// The longest word that the reader holds whole, and so the longest number word; a longer word
// types its characters as it is read, a piece at a time.
constexpr std::size_t longest_held_word = 4096;
// Of a word typed a piece at a time, the characters kept for messages: the first 40, and one
// more to tell that there are more.
constexpr std::size_t quoted_characters = 41;

// The bytes at the end of a piece of a word that the next piece may go on with: a character
// that its lead byte begins and that its continuation bytes have not ended, or a "<" and the
// letters after it, which the next piece may close as a name. A run of letters longer than a
// message quotes names no key anyway, and is refused as it stands.
std::size_t unfinished_end(std::string_view text) {
    std::size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 3 && is_utf8_continuation(text[lead - 1])) {
        --lead;
    }
    if (lead > 0 &&
        utf8_length(static_cast<unsigned char>(text[lead - 1])) > text.size() - lead + 1) {
        return text.size() - lead + 1;
    }
    const std::size_t name = text.find_last_of('<');
    if (name != std::string_view::npos && text.size() - name <= quoted_characters &&
        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(name) + 1, text.end(), is_letter)) {
        return text.size() - name;
    }
    return 0;
}

// The first characters of the word, as many as a message quotes.
std::string quoted_part(std::string_view word) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < word.size() && characters < quoted_characters;
         ++characters) {
        end += std::max<std::size_t>(utf8_character_length(word.substr(end)), 1);
    }
    return std::string(word.substr(0, end));
}

bool starts_a_number(std::string_view keys) {
    return !keys.empty() && (is_digit(keys.front()) || keys.front() == '.');
}

// A key that would go on editing the number under way rather than act on X.
bool edits_a_number(std::string_view keys) {
    return !keys.empty() &&
           (keys.front() == 'm' || keys.front() == 'e' || keys.front() == key_backspace);
}

// What the blank before the next word types, the keys of which are given. Enter where the
// keys so far leave a number being typed that the next word's digits would go on with. Where
// that number is one that the text form typed in another form than its word's, the keys that
// close its entry before a word that would edit it (m, e or Backspace), so that no key acts on
// digits that were not written: "1.5e-12 m" is -1.5e-12, not 1.5e12. Otherwise nothing.
std::string_view keys_between(const KeyPosition& position, bool after_retyped_number,
                              std::string_view next_keys) {
    static constexpr char enter_key[] = {static_cast<char>(key_enter), '\0'};
    if (!position.number_under_way()) {
        return {};
    }
    if (starts_a_number(next_keys)) {
        return enter_key;
    }
    return after_retyped_number && edits_a_number(next_keys)
               ? std::string_view(entry_closing_keys.data(), entry_closing_keys.size())
               : std::string_view{};
}

} // namespace

KeyTextError::KeyTextError(std::string token, TextPlace place, std::string refused,
                           const std::string& reason)
    : std::runtime_error(reason), token_(std::move(token)), refused_(std::move(refused)),
      place_(place) {}

KeySource key_source(const TypedToken& token, std::size_t key) {
    const std::string_view word = token.token;
    // The keys of a number, and of the blank after a word, come from the whole word.
    if (token.number || (token.continued && token.piece.empty())) {
        return {word, token.place};
    }
    const std::string_view text = token.piece.empty() ? word : std::string_view(token.piece);
    std::size_t at = 0;
    for (std::size_t index = 0; at < text.size() && index < key; ++index) {
        at += key_source_at(text.substr(at)).size();
    }
    if (at == text.size()) {
        return {word, token.place};
    }
    // A word that types keys is all printable ASCII: its columns are its bytes.
    return {key_source_at(text.substr(at)),
            {token.place.line, token.place.column + token.piece_column + at}};
}

KeyTextReader::KeyTextReader(TokenSink each) : each_(std::move(each)) {}

void KeyTextReader::read(std::string_view block) {
    take(block, false);
}

void KeyTextReader::end() {
    take({}, true);
}

void KeyTextReader::take(std::string_view block, bool text_ends) {
    try {
        if (!past_text_start_) {
            block = pass_byte_order_mark(block, text_ends);
        }
        scan(block);
        if (text_ends && in_word()) {
            end_word();
        }
    } catch (const KeyTextError&) {
        // Every key before the refusal is typed: the held token goes as it stands.
        if (holding_) {
            give_held();
        }
        throw;
    }
    if (text_ends && holding_) {
        give_held();
    }
}

// An editor may begin a UTF-8 file with the byte-order mark, U+FEFF: at the start of the text
// it is no key, and passed over, also when blocks split it.
std::string_view KeyTextReader::pass_byte_order_mark(std::string_view block, bool text_ends) {
    static constexpr std::string_view mark = "\xEF\xBB\xBF";
    while (!block.empty() && mark_bytes_seen_ < mark.size() &&
           block.front() == mark[mark_bytes_seen_]) {
        ++mark_bytes_seen_;
        block.remove_prefix(1);
    }
    if (mark_bytes_seen_ < mark.size() && block.empty() && !text_ends) {
        return block; // the next block may go on with the mark
    }
    past_text_start_ = true;
    if (mark_bytes_seen_ < mark.size()) {
        // No mark: the bytes that began like one are the text's own.
        scan(mark.substr(0, mark_bytes_seen_));
    }
    return block;
}

// A run of bytes at a time: the rest of a comment, a blank, or a word's bytes up to the next
// blank. A block may end anywhere: inside a word, a comment or a character.
void KeyTextReader::scan(std::string_view block) {
    std::size_t at = 0;
    while (at < block.size()) {
        const char byte = block[at];
        if (in_comment_) {
            at = pass_comment(block, at);
        } else if (is_blank(byte)) {
            if (in_word()) {
                end_word();
            }
            pass_blank(byte);
            ++at;
        } else if (!in_word() && byte == comment_mark) {
            in_comment_ = true;
            after_carriage_return_ = false;
            ++at;
        } else {
            at = take_word_run(block, at);
        }
    }
}

// To the line end, which is left for the blanks: the comment's columns are never seen. A
// terminal pastes each line end as a carriage return, so that ends a comment too.
std::size_t KeyTextReader::pass_comment(std::string_view block, std::size_t at) {
    const std::size_t line_end = block.find_first_of("\n\r", at);
    if (line_end == std::string_view::npos) {
        return block.size();
    }
    in_comment_ = false;
    return line_end;
}

std::size_t KeyTextReader::take_word_run(std::string_view block, std::size_t at) {
    if (!in_word()) {
        word_place_ = next_place_;
    }
    after_carriage_return_ = false;
    const std::size_t start = at;
    for (; at < block.size() && !is_blank(block[at]); ++at) {
        next_place_.column += is_utf8_continuation(block[at]) ? 0 : 1;
    }
    word_.append(block, start, at - start);
    if (long_word_) {
        give_piece(false);
    } else if (word_.size() > longest_held_word) {
        begin_long_word();
    }
    return at;
}

// A line ends at a newline, at a carriage return, or at both in this order: a file written
// with carriage returns alone counts its lines too.
void KeyTextReader::pass_blank(char blank) {
    if (blank == '\r' || (blank == '\n' && !after_carriage_return_)) {
        next_place_ = {next_place_.line + 1, 1};
    } else if (blank != '\n') {
        ++next_place_.column;
    }
    after_carriage_return_ = blank == '\r';
}

// A held token is given once the next word's keys tell what the blank before it types.
void KeyTextReader::give_held_before(std::string_view next_keys) {
    if (holding_) {
        const std::string_view between = keys_between(position_, held_retyped_number_, next_keys);
        held_.keys += between;
        position_.type(between);
        give_held();
    }
}

void KeyTextReader::end_word() {
    if (long_word_) {
        end_long_word();
        return;
    }
    WordKeys keys = word_keys(word_, word_place_);
    give_held_before(keys.keys);
    position_.type(keys.keys);
    held_.token.assign(word_);
    word_.clear();
    held_.place = word_place_;
    held_.keys = std::move(keys.keys);
    held_.number = keys.number;
    held_.piece.clear();
    held_.piece_column = 0;
    held_.continued = false;
    held_retyped_number_ = keys.retyped_number;
    holding_ = true;
    // Without a number under way the blank after the token types nothing, whatever follows:
    // the token goes at once, so that the last word that a pipe gives (an Esc) is typed.
    if (!position_.number_under_way()) {
        give_held();
    }
}

// A word longer than any number is no number: its characters are typed as keys as it is read,
// a piece at a time, and of it only the characters that a message quotes are kept.
void KeyTextReader::begin_long_word() {
    long_word_head_ = quoted_part(word_);
    long_word_ = true;
    long_word_column_ = 0;
    give_piece(false);
}

// The keys of the word's bytes read so far, but for an end that the next piece may go on with,
// which stays in word_.
void KeyTextReader::give_piece(bool word_ends) {
    const std::size_t end = word_.size() - (word_ends ? 0 : unfinished_end(word_));
    if (end == 0) {
        return;
    }
    const std::string_view text = std::string_view(word_).substr(0, end);
    const TextPlace place{word_place_.line, word_place_.column + long_word_column_};
    refuse_ungraphic_characters(text, long_word_head_, place);
    TypedToken piece{.token = long_word_head_,
                     .place = word_place_,
                     .keys = {},
                     .number = false,
                     .piece = std::string(text),
                     .piece_column = long_word_column_,
                     .continued = long_word_column_ > 0};
    append_character_keys(text, long_word_head_, place, piece.keys);
    if (!piece.continued) {
        give_held_before(piece.keys);
    }
    position_.type(piece.keys);
    each_(std::move(piece));
    long_word_column_ += end;
    word_.erase(0, end);
}

// Where the word leaves a number under way, the keys of the blank after it are held, as a piece
// of its own, until the next word tells what they are.
void KeyTextReader::end_long_word() {
    give_piece(true);
    long_word_ = false;
    if (position_.number_under_way()) {
        held_ = {.token = long_word_head_,
                 .place = word_place_,
                 .keys = {},
                 .number = false,
                 .piece = {},
                 .piece_column = long_word_column_,
                 .continued = true};
        held_retyped_number_ = false;
        holding_ = true;
    }
}

// The sink may take the token's strings: the next token is written over what they leave. A
// blank's piece that types nothing is no token.
void KeyTextReader::give_held() {
    holding_ = false;
    if (!held_.continued || !held_.keys.empty()) {
        each_(std::move(held_));
    }
}

void for_each_typed_token(std::string_view text, KeyTextReader::TokenSink each) {
    KeyTextReader reader(std::move(each));
    reader.read(text);
    reader.end();
}

std::span<const NamedKey> named_keys() {
    return named_key_table;
}

std::vector<TypedToken> read_key_text(std::string_view text) {
    std::vector<TypedToken> tokens;
    for_each_typed_token(text, [&](const TypedToken& token) { tokens.push_back(token); });
    return tokens;
}

bool reads_as_number(std::string_view word) {
    return is_number_word(word) || is_grouped_number(word);
}

bool spells_key_name(std::string_view word) {
    return spelt_key_name(word).has_value();
}

std::string keys_of(const std::vector<TypedToken>& tokens) {
    std::string keys;
    for (const TypedToken& token : tokens) {
        keys += token.keys;
    }
    return keys;
}

} // namespace rpn
