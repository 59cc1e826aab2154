// Key decoding for the terminal device: the characters that the terminal sends become the keys
// that a PC keyboard would have given the calculator. A key with a character code is one byte;
// any other key is key_extended followed by its PC scan code, as the BIOS reports it.
//
// The terminal sends most keys as characters of their own and the others as escape sequences.
// Every sequence is read whole by its grammar, so that no part of one is ever typed: a sequence
// of a known key gives that key, any other sequence one extended key that no PC key sends.
// The numeric keypad gives the characters printed on it in both of the terminal's keypad modes.
#pragma once

#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rpn {

// A key as the calculator reads it: one byte, or key_extended and a scan code.
struct PcKey {
    std::uint8_t byte = 0;
    std::uint8_t scan_code = 0; // meaningful only when byte is key_extended

    static constexpr PcKey character(std::uint8_t byte) { return {byte, 0}; }
    static constexpr PcKey extended(std::uint8_t scan_code) { return {0, scan_code}; }
    constexpr bool is_extended() const { return byte == 0; }
    friend bool operator==(const PcKey&, const PcKey&) = default;
};

// Scan code of the keys that the PC keyboard has no code for (Alt+Space, a character outside
// code page 437, an unknown escape sequence): no PC key sends it, so no prompt takes it for one.
inline constexpr std::uint8_t unassigned_scan_code = 0xFF;

// Text that the terminal marked as pasted (bracketed paste), in UTF-8. Not complete, and then
// without text, when the paste's end marker did not come within the paste gap or when the
// paste cannot be typed whole: longer than any page of numbers, or with bytes that are no
// character.
struct PastedText {
    std::string text;
    bool complete = true;
    friend bool operator==(const PastedText&, const PastedText&) = default;
};

using DecodedInput = std::variant<PcKey, PastedText>;

// Decodes the characters of the terminal's input, as they arrive, into keys and pastes.
class KeyDecoder {
  public:
    // How long the device waits for the next character before it calls time_out().
    enum class Wait {
        forever,      // no sequence is in progress
        escape_delay, // within a sequence, or after an Esc that may begin one
        paste_gap,    // within a paste
    };

    // Takes the bytes that the terminal sent, in the locale's character encoding (LC_CTYPE),
    // as many as one read gave: a character or a sequence may go on in the next. Bytes that
    // are no character are passed over, and a paste that holds them is refused; a byte that
    // cannot go on with the character begun before (an Esc, a digit) cuts it short and is
    // read as itself. The text of a paste is taken a run at a time, and a paste already
    // refused is passed over up to its end marker.
    void feed_bytes(std::string_view bytes);
    // Takes the next character that the terminal sent (Unicode), as read from its bytes.
    void feed(char32_t character);
    // No character came within the wait: a sequence in progress ends as it stands. So a lone
    // Esc becomes Esc, and Esc with one character Alt and that character.
    void time_out();
    Wait wait() const;

    bool has_output() const { return next_output_ < output_.size(); }
    // The oldest key or paste decoded and not yet taken.
    std::optional<DecodedInput> take();

  private:
    enum class State {
        ground,
        escape,             // after Esc
        control_sequence,   // Esc [ and what followed
        single_shift,       // Esc O and what followed
        linux_function_key, // Esc [ [, before its last character
        mouse_report,       // Esc [ M, before its three characters
        string,             // Esc ], P, _, ^ or X: a string up to BEL or Esc backslash
        string_escape,      // an Esc inside a string
        paste,              // between the bracketed paste's markers
    };

    void feed_escape(char32_t character);
    void feed_sequence(char32_t character);
    void feed_string(char32_t character);
    void feed_paste(char32_t character);
    // Takes the paste's bytes from the one at from up to the next Esc, or as far as they are
    // plain ASCII; returns where it stopped.
    std::size_t feed_paste_run(std::string_view bytes, std::size_t from);
    // Decodes the character that begins at the byte, feeds it and returns where the next one
    // begins.
    std::size_t feed_character_at(std::string_view bytes, std::size_t at);
    enum class ByteMeaning { character, more_to_come, no_character };
    struct CharacterReading {
        ByteMeaning meaning;
        std::size_t length; // of the bytes read
        char32_t character;
    };
    // Reads the bytes at the front that make a character of the locale's encoding, or the
    // first of its bytes, or bytes that are no character.
    CharacterReading read_character(std::string_view bytes);
    // Whether the byte can go on with the character whose first bytes came, by the C library.
    bool continues_character(char byte) const;
    // The byte as the next of a character in the locale's encoding, by the C library.
    ByteMeaning decode_byte(char byte, char32_t& character);
    void add_paste_text(std::string_view utf8);
    void refuse_paste();
    void finish_paste(bool complete);
    // The sequence in sequence_ is complete: its key, a paste's start or an unknown key.
    void finish_sequence();
    // The character cannot continue the sequence: the sequence so far is an unknown key, and
    // the character is decoded afresh.
    void abandon_sequence(char32_t character);
    void start_escape();
    void emit(PcKey key) { output_.emplace_back(key); }
    void emit_unknown();

    State state_ = State::ground;
    bool alt_ = false;     // an Esc of its own came before the sequence: Alt was held
    std::string sequence_; // the sequence after its Esc, in ASCII (of a string, its start)
    int mouse_characters_left_ = 0;
    bool utf8_ = false;                 // the locale's encoding is UTF-8
    std::mbstate_t character_state_{};  // the bytes so far of a character
    bool in_character_ = false;         // a character's first bytes came, and not its last
    std::string paste_;                 // the paste's text so far, in UTF-8
    std::size_t paste_end_matched_ = 0; // bytes of the end marker that came last
    bool paste_refused_ = false;        // then paste_ is empty and stays so
    // Decoded and not yet taken from next_output_ on: a read's worth of keys is taken in
    // order, and the vector emptied once all are.
    std::vector<DecodedInput> output_;
    std::size_t next_output_ = 0;
};

// The time within which Esc is told from the start of an escape sequence, in milliseconds, for
// the user's ESCDELAY setting (none when unset): 10 ms, as tmux waits, where the setting is
// unset or no whole number; the user's own delay up to a second, since longer, Esc would seem
// not to end the program.
int escape_delay_ms(const char* setting);

} // namespace rpn
