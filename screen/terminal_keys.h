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
#include <deque>
#include <optional>
#include <string>
#include <variant>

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

// Text that the terminal marked as pasted (bracketed paste), in UTF-8. Not complete when the
// paste's end marker did not come within the paste gap.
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

    // Takes the next character that the terminal sent (Unicode).
    void feed(char32_t character);
    // No character came within the wait: a sequence in progress ends as it stands. So a lone
    // Esc becomes Esc, and Esc with one character Alt and that character.
    void time_out();
    Wait wait() const;

    bool has_output() const { return !output_.empty(); }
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
    std::string paste_;           // the paste so far, in UTF-8
    bool paste_too_long_ = false; // then paste_ keeps only what may be the start of its end
    std::deque<DecodedInput> output_;
};

} // namespace rpn
