#include "terminal/terminal_keys.h"

#include "model/keys.h"
#include "model/utf8.h"
#include "terminal/cp437.h"
#include "terminal/device.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <string_view>
#include <utility>

namespace rpn {

namespace {

// Characters of their own that terminals send for keys which the PC gives other codes.
constexpr char32_t line_feed = U'\n';
constexpr char32_t carriage_return = U'\r';
constexpr char32_t delete_character = U'\x7F';
constexpr char32_t tab = U'\t';
constexpr char32_t null_character = U'\0';
constexpr char32_t bell_character = U'\a';
constexpr char32_t string_terminator = U'\u009C'; // the one-character form of Esc backslash
constexpr char32_t first_non_ascii = 0x80;

// Ctrl+@ types the NUL character; the PC reports it as an extended key, so that a zero byte
// is always followed by a scan code.
constexpr std::uint8_t ctrl_at_scan_code = 3;
// Alt with Enter, Backspace, Tab and Esc on the PC.
constexpr std::uint8_t alt_enter_scan_code = 28;
constexpr std::uint8_t alt_backspace_scan_code = 14;
constexpr std::uint8_t alt_tab_scan_code = 165;
constexpr std::uint8_t alt_escape_scan_code = 1;

// Bytes of the escape sequences' grammar (ECMA-48).
constexpr char32_t first_parameter_byte = 0x30;
constexpr char32_t last_parameter_byte = 0x3F;
constexpr char32_t first_intermediate_byte = 0x20;
constexpr char32_t last_intermediate_byte = 0x2F;
constexpr char32_t first_final_byte = 0x40;
constexpr char32_t last_final_byte = 0x7E;
constexpr int mouse_report_characters = 3; // button, column and row after Esc [ M

// A bracketed paste's text comes between these two sequences (after their Esc).
constexpr std::string_view paste_start = "[200~";
constexpr std::string_view paste_end = "\x1B[201~";
// What arrives from outside is kept up to these sizes. A sequence longer than any key's is an
// unknown key whatever follows; a paste longer than a page of numbers is refused whole, and
// of it only enough to find its end marker is kept.
constexpr std::size_t longest_kept_sequence = 32;
constexpr std::size_t longest_paste = std::size_t{64} * 1024;

// The PC's Alt scan code of each key of the US layout, with the characters that key types
// unshifted and shifted: Alt+a and Alt+A are the same PC key.
// clang-format off
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 47> alt_scan_codes{{
    {"1!", 120}, {"2@", 121}, {"3#", 122}, {"4$", 123}, {"5%", 124}, {"6^", 125},
    {"7&", 126}, {"8*", 127}, {"9(", 128}, {"0)", 129}, {"-_", 130}, {"=+", 131},
    {"qQ", 16}, {"wW", 17}, {"eE", 18}, {"rR", 19}, {"tT", 20}, {"yY", 21},
    {"uU", 22}, {"iI", 23}, {"oO", 24}, {"pP", 25}, {"[{", 26}, {"]}", 27},
    {"aA", 30}, {"sS", 31}, {"dD", 32}, {"fF", 33}, {"gG", 34}, {"hH", 35},
    {"jJ", 36}, {"kK", 37}, {"lL", 38}, {";:", 39}, {"'\"", 40}, {"`~", 41},
    {"\\|", 43}, {"zZ", 44}, {"xX", 45}, {"cC", 46}, {"vV", 47}, {"bB", 48},
    {"nN", 49}, {"mM", 50}, {",<", 51}, {".>", 52}, {"/?", 53},
}};
// clang-format on

constexpr std::uint8_t alt_scan_code_of_character(char32_t character) {
    switch (character) {
    case line_feed:
    case carriage_return:
        return alt_enter_scan_code;
    case delete_character:
    case key_backspace:
        return alt_backspace_scan_code;
    case tab:
        return alt_tab_scan_code;
    case key_escape:
        return alt_escape_scan_code;
    default:
        break;
    }
    if (character >= first_non_ascii) {
        return unassigned_scan_code;
    }
    const char ascii = static_cast<char>(character);
    for (const auto& [characters, scan_code] : alt_scan_codes) {
        if (characters.find(ascii) != std::string_view::npos) {
            return scan_code;
        }
    }
    return unassigned_scan_code;
}

// A key that the terminal sends as an escape sequence, and the PC key for it with and
// without Alt.
struct SequenceKey {
    PcKey key;
    std::uint8_t alt_scan_code;
};

// A key of the numeric keypad: the character printed on it.
constexpr SequenceKey keypad(char character) {
    return {PcKey::character(static_cast<std::uint8_t>(character)),
            alt_scan_code_of_character(static_cast<char32_t>(character))};
}

// clang-format off
constexpr SequenceKey up{PcKey::extended(72), 152};
constexpr SequenceKey down{PcKey::extended(80), 160};
constexpr SequenceKey left{PcKey::extended(75), 155};
constexpr SequenceKey right{PcKey::extended(77), 157};
constexpr SequenceKey home{PcKey::extended(71), 151};
constexpr SequenceKey end{PcKey::extended(79), 159};
constexpr SequenceKey page_up{PcKey::extended(73), 153};
constexpr SequenceKey page_down{PcKey::extended(81), 161};
constexpr SequenceKey insert{PcKey::extended(82), 162};
constexpr SequenceKey delete_key{PcKey::extended(83), 163};
constexpr SequenceKey shift_tab{PcKey::extended(15), unassigned_scan_code};
constexpr std::array<SequenceKey, 12> function_keys{{
    {PcKey::extended(59), 104}, {PcKey::extended(60), 105}, {PcKey::extended(61), 106},
    {PcKey::extended(62), 107}, {PcKey::extended(63), 108}, {PcKey::extended(64), 109},
    {PcKey::extended(65), 110}, {PcKey::extended(66), 111}, {PcKey::extended(67), 112},
    {PcKey::extended(68), 113}, {PcKey::extended(133), 139}, {PcKey::extended(134), 140},
}};

// Keys whose sequence is Esc [ or Esc O, modifier parameters, and one final letter.
constexpr std::array<std::pair<char, SequenceKey>, 16> letter_keys{{
    {'A', up}, {'B', down}, {'C', right}, {'D', left},
    {'a', up}, {'b', down}, {'c', right}, {'d', left}, // rxvt, with Shift or Ctrl
    {'H', home}, {'F', end},
    {'P', function_keys[0]}, {'Q', function_keys[1]},  // F1-F4: Esc O, or Esc [ 1 ; modifier
    {'R', function_keys[2]}, {'S', function_keys[3]},
    {'Z', shift_tab},
    {'E', keypad('5')},                                 // keypad 5 with NumLock off
}};

// Keys of the numeric keypad in application keypad mode: Esc O and one character.
constexpr std::array<std::pair<char, SequenceKey>, 18> application_keypad_keys{{
    {'M', {PcKey::character(key_enter), 166}}, // keypad Enter; Alt+Enter of the keypad
    {'p', keypad('0')}, {'q', keypad('1')}, {'r', keypad('2')}, {'s', keypad('3')},
    {'t', keypad('4')}, {'u', keypad('5')}, {'v', keypad('6')}, {'w', keypad('7')},
    {'x', keypad('8')}, {'y', keypad('9')},
    {'n', keypad('.')}, {'k', keypad('+')}, {'m', keypad('-')}, {'j', keypad('*')},
    {'o', keypad('/')}, {'l', keypad(',')}, {'X', keypad('=')},
}};

// Keys whose sequence is Esc [, a number, a modifier parameter and "~" ("^" and "@" with Ctrl
// on rxvt): the VT220's editing and function keys, and the forms of rxvt and the Linux console.
constexpr std::array<std::pair<int, SequenceKey>, 20> numbered_keys{{
    {1, home}, {2, insert}, {3, delete_key}, {4, end}, {5, page_up}, {6, page_down},
    {7, home}, {8, end},
    {11, function_keys[0]}, {12, function_keys[1]}, {13, function_keys[2]},
    {14, function_keys[3]}, {15, function_keys[4]},
    {17, function_keys[5]}, {18, function_keys[6]}, {19, function_keys[7]},
    {20, function_keys[8]}, {21, function_keys[9]},
    {23, function_keys[10]}, {24, function_keys[11]},
}};

// The Linux console's F1-F5: Esc [ [ and a letter.
constexpr std::array<std::pair<char, SequenceKey>, 5> linux_function_keys{{
    {'A', function_keys[0]}, {'B', function_keys[1]}, {'C', function_keys[2]},
    {'D', function_keys[3]}, {'E', function_keys[4]},
}};
// clang-format on

template <typename Key, std::size_t size>
std::optional<SequenceKey> find_key(const std::array<std::pair<Key, SequenceKey>, size>& keys,
                                    Key wanted) {
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [wanted](const auto& entry) { return entry.first == wanted; });
    return found == keys.end() ? std::nullopt : std::optional(found->second);
}

// The parameters of a key's sequence: numbers separated by semicolons, the first for the
// key, the second for the modifiers held (which do not change the PC key).
struct KeyParameters {
    std::optional<int> number; // none when the parameters begin with ";" or are empty
    bool valid = false;
};

KeyParameters key_parameters(std::string_view parameters) {
    constexpr int largest_number = 1000; // beyond any key's number, and safe from overflow
    KeyParameters result;
    const std::string_view first = parameters.substr(0, parameters.find(';'));
    if (!std::all_of(parameters.begin(), parameters.end(),
                     [](char character) { return is_digit(character) || character == ';'; }) ||
        std::count(parameters.begin(), parameters.end(), ';') > 1) {
        return result;
    }
    if (!first.empty()) {
        int number = 0;
        for (const char digit : first) {
            number = std::min(number * 10 + (digit - '0'), largest_number);
        }
        result.number = number;
    }
    result.valid = true;
    return result;
}

// The key of a complete Esc [ or Esc O sequence (given without its Esc), if it is one.
std::optional<SequenceKey> sequence_key(std::string_view sequence) {
    const char introducer = sequence.front();
    const char final_byte = sequence.back();
    if (introducer == '[' && sequence.size() == 3 && sequence[1] == '[') {
        return find_key(linux_function_keys, final_byte);
    }
    const KeyParameters parameters = key_parameters(sequence.substr(1, sequence.size() - 2));
    if (!parameters.valid) {
        return std::nullopt;
    }
    if (introducer == '[' && (final_byte == '~' || final_byte == '^' || final_byte == '@')) {
        return parameters.number ? find_key(numbered_keys, *parameters.number) : std::nullopt;
    }
    if (introducer == '[' && final_byte == 'G') {
        return keypad('5'); // the Linux console's keypad 5 with NumLock off
    }
    // Letters take no number but 1, the placeholder before a modifier.
    if (parameters.number.value_or(1) != 1) {
        return std::nullopt;
    }
    if (introducer == 'O') {
        if (std::optional<SequenceKey> key = find_key(application_keypad_keys, final_byte)) {
            return key;
        }
    }
    return find_key(letter_keys, final_byte);
}

bool is_string_introducer(char32_t character) {
    // OSC, DCS, APC, PM and SOS.
    return character == U']' || character == U'P' || character == U'_' || character == U'^' ||
           character == U'X';
}

// The code-page-437 byte 0x80-0xFF whose glyph is the character, or 0 when it has none.
// Glyphs of the control bytes and of 0x7F do not count: typing ← must not be Esc.
std::uint8_t high_cp437_byte(char32_t character) {
    using Glyph = std::pair<char32_t, std::uint8_t>;
    static const auto glyphs = [] {
        std::array<Glyph, cp437_to_unicode.size() - first_non_ascii> sorted{};
        for (std::size_t byte = first_non_ascii; byte < cp437_to_unicode.size(); ++byte) {
            sorted[byte - first_non_ascii] = {cp437_to_unicode[byte],
                                              static_cast<std::uint8_t>(byte)};
        }
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    const auto found = std::lower_bound(glyphs.begin(), glyphs.end(), Glyph{character, 0});
    return found != glyphs.end() && found->first == character ? found->second : 0;
}

// The PC key of a character that the terminal sends for a key of its own.
PcKey decode_character(char32_t character) {
    switch (character) {
    case null_character:
        return PcKey::extended(ctrl_at_scan_code);
    case line_feed:
    case carriage_return:
        return PcKey::character(key_enter);
    case delete_character:
        return PcKey::character(key_backspace);
    default:
        break;
    }
    if (character < first_non_ascii) {
        return PcKey::character(static_cast<std::uint8_t>(character));
    }
    const std::uint8_t byte = high_cp437_byte(character);
    return byte != 0 ? PcKey::character(byte) : PcKey::extended(unassigned_scan_code);
}

bool is_ascii(char byte) {
    return (static_cast<unsigned char>(byte) & 0x80) == 0;
}

// What the C library makes of the UTF-8 at the front of the bytes, where that is plain: the
// length of a well-formed character, or of a byte that is no character (a continuation byte
// first, a lead followed by no continuation byte, which begins what it always begins);
// nothing where it is not plain. So most input is read without a call per byte.
struct PlainUtf8 {
    std::size_t length = 0;
    std::optional<char32_t> character;
};

PlainUtf8 plain_utf8(std::string_view bytes) {
    const auto byte = [bytes](std::size_t index) {
        return static_cast<unsigned char>(bytes[index]);
    };
    const unsigned char lead = byte(0);
    if (is_utf8_continuation(bytes[0])) {
        return {1, std::nullopt};
    }
    const std::size_t length = utf8_length(lead);
    if (length == 0 || bytes.size() < 2) {
        return {};
    }
    if (!is_utf8_continuation(bytes[1])) {
        return {1, std::nullopt};
    }
    if (bytes.size() < length || !utf8_second_byte_fits(lead, byte(1))) {
        return {};
    }
    char32_t character = lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
        if (!is_utf8_continuation(bytes[index])) {
            return {};
        }
        character = character << 6 | (byte(index) & 0x3F);
    }
    return {length, character};
}

} // namespace

void KeyDecoder::feed_bytes(std::string_view bytes) {
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::size_t next = 0;
    while (next < bytes.size()) {
        const char byte = bytes[next];
        if (state_ == State::paste && paste_end_matched_ == 0 && byte != '\x1B' &&
            (paste_refused_ || (!in_character_ && is_ascii(byte)))) {
            next = feed_paste_run(bytes, next);
        } else {
            next = feed_character_at(bytes, next);
        }
    }
}

std::size_t KeyDecoder::feed_character_at(std::string_view bytes, std::size_t at) {
    if (in_character_ && !continues_character(bytes[at])) {
        // The character begun before is cut short and is no character; the byte begins what
        // it always begins (an Esc its sequence, a digit the digit), however late it came.
        character_state_ = {};
        in_character_ = false;
        if (state_ == State::paste) {
            refuse_paste();
        }
    }
    const CharacterReading reading = read_character(bytes.substr(at));
    if (reading.meaning == ByteMeaning::character) {
        feed(reading.character);
    } else if (reading.meaning == ByteMeaning::no_character && state_ == State::paste) {
        refuse_paste();
    }
    return at + reading.length;
}

KeyDecoder::CharacterReading KeyDecoder::read_character(std::string_view bytes) {
    const char byte = bytes.front();
    if (!in_character_ && is_ascii(byte)) {
        // The same in every encoding that a terminal uses.
        return {ByteMeaning::character, 1, static_cast<char32_t>(byte)};
    }
    if (!in_character_ && utf8_) {
        if (const PlainUtf8 plain = plain_utf8(bytes); plain.length != 0) {
            return {plain.character ? ByteMeaning::character : ByteMeaning::no_character,
                    plain.length, plain.character.value_or(0)};
        }
    }
    CharacterReading reading{ByteMeaning::character, 1, 0};
    reading.meaning = decode_byte(byte, reading.character);
    return reading;
}

bool KeyDecoder::continues_character(char byte) const {
    std::mbstate_t state = character_state_;
    wchar_t wide = 0;
    return std::mbrtowc(&wide, &byte, 1, &state) != static_cast<std::size_t>(-1);
}

KeyDecoder::ByteMeaning KeyDecoder::decode_byte(char byte, char32_t& character) {
    constexpr auto more_bytes_needed = static_cast<std::size_t>(-2);
    constexpr auto not_a_character = static_cast<std::size_t>(-1);
    wchar_t wide = 0;
    const std::size_t result = std::mbrtowc(&wide, &byte, 1, &character_state_);
    if (result == more_bytes_needed) {
        in_character_ = true;
        return ByteMeaning::more_to_come;
    }
    in_character_ = false;
    if (result == not_a_character) {
        character_state_ = {};
        return ByteMeaning::no_character;
    }
    character = static_cast<char32_t>(wide);
    return ByteMeaning::character;
}

void KeyDecoder::feed(char32_t character) {
    switch (state_) {
    case State::ground:
        if (character == key_escape) {
            start_escape();
        } else {
            emit(decode_character(character));
        }
        break;
    case State::escape:
        feed_escape(character);
        break;
    case State::control_sequence:
    case State::single_shift:
    case State::linux_function_key:
        feed_sequence(character);
        break;
    case State::mouse_report:
        if (--mouse_characters_left_ == 0) {
            emit_unknown();
            state_ = State::ground;
        }
        break;
    case State::string:
    case State::string_escape:
        feed_string(character);
        break;
    case State::paste:
        feed_paste(character);
        break;
    }
}

void KeyDecoder::start_escape() {
    state_ = State::escape;
    alt_ = false;
    sequence_.clear();
}

void KeyDecoder::feed_escape(char32_t character) {
    if (character == key_escape) {
        if (alt_) {
            emit(PcKey::extended(alt_escape_scan_code));
            start_escape();
        } else {
            alt_ = true; // Alt and a key that sends a sequence, or Alt+Esc
        }
        return;
    }
    if (character == U'[' || character == U'O') {
        state_ = character == U'[' ? State::control_sequence : State::single_shift;
        sequence_ = static_cast<char>(character);
        return;
    }
    if (is_string_introducer(character)) {
        state_ = State::string;
        sequence_ = static_cast<char>(character);
        return;
    }
    state_ = State::ground;
    if (alt_) {
        emit(PcKey::extended(alt_escape_scan_code));
        feed(character);
    } else {
        // Terminals send Alt+key as Esc and the key, at once.
        emit(PcKey::extended(alt_scan_code_of_character(character)));
    }
}

void KeyDecoder::feed_sequence(char32_t character) {
    const bool parameter = character >= first_parameter_byte && character <= last_parameter_byte;
    const bool intermediate =
        character >= first_intermediate_byte && character <= last_intermediate_byte;
    const bool final_byte = character >= first_final_byte && character <= last_final_byte;
    const auto last = static_cast<char32_t>(static_cast<unsigned char>(sequence_.back()));
    const bool after_intermediate =
        sequence_.size() > 1 && last >= first_intermediate_byte && last <= last_intermediate_byte;
    if (state_ == State::control_sequence && sequence_ == "[" &&
        (character == U'[' || character == U'M')) {
        // Not of the grammar: the Linux console's function keys and the old mouse report.
        if (character == U'[') {
            state_ = State::linux_function_key;
            sequence_ += '[';
        } else {
            state_ = State::mouse_report;
            mouse_characters_left_ = mouse_report_characters;
        }
        return;
    }
    if (state_ == State::linux_function_key) {
        if (character < first_intermediate_byte || character > last_final_byte) {
            abandon_sequence(character);
            return;
        }
        sequence_ += static_cast<char>(character);
        finish_sequence();
        return;
    }
    if (final_byte) {
        sequence_ += static_cast<char>(character);
        finish_sequence();
    } else if ((parameter && !after_intermediate) || intermediate) {
        if (sequence_.size() < longest_kept_sequence) {
            sequence_ += static_cast<char>(character);
        }
    } else {
        abandon_sequence(character);
    }
}

void KeyDecoder::feed_string(char32_t character) {
    if (state_ == State::string_escape) {
        if (character == U'\\') {
            emit_unknown();
            state_ = State::ground;
        } else {
            // A new sequence cuts the string short.
            emit_unknown();
            start_escape();
            feed(character);
        }
        return;
    }
    if (character == bell_character || character == string_terminator) {
        emit_unknown();
        state_ = State::ground;
    } else if (character == key_escape) {
        state_ = State::string_escape;
    } else if (sequence_.size() == 1) {
        // The body is not kept; its first character only tells a string from Alt and a key.
        sequence_ += static_cast<char>(character);
    }
}

void KeyDecoder::feed_paste(char32_t character) {
    if (paste_end_matched_ < paste_end.size() &&
        character == static_cast<unsigned char>(paste_end[paste_end_matched_])) {
        if (++paste_end_matched_ == paste_end.size()) {
            finish_paste(true);
        }
        return;
    }
    // What looked like the start of the end marker was text; only an Esc begins it again.
    add_paste_text(paste_end.substr(0, paste_end_matched_));
    paste_end_matched_ = character == key_escape ? 1 : 0;
    if (character != key_escape) {
        std::string utf8;
        append_utf8(utf8, character);
        add_paste_text(utf8);
    }
}

std::size_t KeyDecoder::feed_paste_run(std::string_view bytes, std::size_t from) {
    const std::size_t escape = std::min(bytes.find('\x1B', from), bytes.size());
    if (paste_refused_) {
        // Nothing of the text matters any more, not even where its characters end.
        character_state_ = {};
        in_character_ = false;
        return escape;
    }
    const auto non_ascii = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(escape),
                                        [](char byte) { return !is_ascii(byte); });
    const auto end = static_cast<std::size_t>(non_ascii - bytes.begin());
    add_paste_text(bytes.substr(from, end - from));
    return end;
}

void KeyDecoder::add_paste_text(std::string_view utf8) {
    if (paste_refused_) {
        return;
    }
    if (paste_.size() + utf8.size() > longest_paste) {
        refuse_paste();
        return;
    }
    paste_.append(utf8);
}

void KeyDecoder::refuse_paste() {
    paste_refused_ = true;
    paste_.clear();
}

void KeyDecoder::finish_paste(bool complete) {
    output_.emplace_back(paste_refused_ ? PastedText{"", false}
                                        : PastedText{std::move(paste_), complete});
    paste_.clear();
    paste_end_matched_ = 0;
    paste_refused_ = false;
    state_ = State::ground;
}

void KeyDecoder::finish_sequence() {
    state_ = State::ground;
    if (sequence_ == paste_start && !alt_) {
        state_ = State::paste;
        return;
    }
    const std::optional<SequenceKey> key = sequence_key(sequence_);
    if (!key) {
        emit_unknown();
    } else if (alt_) {
        emit(PcKey::extended(key->alt_scan_code));
    } else {
        emit(key->key);
    }
}

void KeyDecoder::abandon_sequence(char32_t character) {
    emit_unknown();
    state_ = State::ground;
    feed(character);
}

void KeyDecoder::emit_unknown() {
    emit(PcKey::extended(unassigned_scan_code));
}

void KeyDecoder::time_out() {
    character_state_ = {};
    in_character_ = false;
    switch (state_) {
    case State::ground:
        return;
    case State::escape:
        emit(alt_ ? PcKey::extended(alt_escape_scan_code) : PcKey::character(key_escape));
        break;
    case State::control_sequence:
    case State::single_shift:
    case State::string:
        // Esc and one character, with nothing after it, is Alt and that character.
        if (sequence_.size() == 1) {
            emit(PcKey::extended(alt_scan_code_of_character(sequence_[0])));
        } else {
            emit_unknown();
        }
        break;
    case State::string_escape:
        emit_unknown();
        emit(PcKey::character(key_escape));
        break;
    case State::linux_function_key:
    case State::mouse_report:
        emit_unknown();
        break;
    case State::paste:
        add_paste_text(paste_end.substr(0, paste_end_matched_));
        finish_paste(false);
        break;
    }
    state_ = State::ground;
}

KeyDecoder::Wait KeyDecoder::wait() const {
    switch (state_) {
    case State::ground:
        return Wait::forever;
    case State::paste:
        return Wait::paste_gap;
    default:
        return Wait::escape_delay;
    }
}

std::optional<DecodedInput> KeyDecoder::take() {
    if (!has_output()) {
        return std::nullopt;
    }
    DecodedInput next = std::move(output_[next_output_++]);
    if (next_output_ == output_.size()) {
        output_.clear();
        next_output_ = 0;
    }
    return next;
}

int escape_delay_ms(const char* setting) {
    constexpr int tmux_delay_ms = 10;
    constexpr int longest_delay_ms = 1000;
    if (setting == nullptr) {
        return tmux_delay_ms;
    }
    const std::string_view text(setting);
    long long delay = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), delay);
    if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
        return longest_delay_ms;
    }
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || delay < 0) {
        return tmux_delay_ms;
    }
    return static_cast<int>(std::min<long long>(delay, longest_delay_ms));
}

} // namespace rpn
