// The entry line editor: shows X, takes a typed number with a decimal point, a sign change
// and a power-of-ten exponent, and the command key that ends it.
#pragma once

#include "compute/errors.h"
#include "model/commands.h"

#include <cstdint>
#include <span>

namespace rpn {

// The colours that the command cycle uses for the entry editor and the prompts.
struct EntryColours {
    std::int16_t normal_fg; // while redrawing the stack panel and on leaving the entry line
    std::int16_t normal_bg;
    std::int16_t prompt_fg; // the FIX, SCI, STO and RCL prompts
    std::int16_t prompt_bg;
    std::int16_t entry_fg; // the entry line
    std::int16_t entry_bg;
};

inline constexpr EntryColours cycle_colours{7, 0, 15, 0, 15, 0};

// Size of an entry text buffer: the text and its terminating NUL.
inline constexpr std::size_t entry_text_size = 82;

// Whether the low 8 bits of c are one of the characters of the NUL-terminated key set; the
// code 0 is in no set.
bool is_in_set(int c, const char* set);

// How an entry ended.
enum class EntryEnd : std::uint8_t {
    command_key,  // a key of command_keys: the number and the key's command
    cleared,      // Backspace took away the last character, or found none: the command is CLX
    out_of_range, // the number with its exponent lies outside the double range: the error
};

struct EntryResult {
    EntryEnd end;
    CommandCode command; // the command to perform; CLX when cleared
    double number;       // command_key: the number entered, read from the text
    ErrorKind error;     // out_of_range: the error to report
};

// The main entry on the X line. Shows X, lifts the stack when a number is begun while
// digit_lift is set, takes "m" on an empty line as CHS and "e" as the start of the exponent.
// The text starts as X's text, which an entry without typing reads back. Sets digit_lift and
// recall_lift as the entry leaves them; changes nothing else of calc but the lifted stack.
EntryResult enter_number(std::span<char, entry_text_size> text);

// The exponent's entry on the same line: up to three digits and a sign change; never
// out_of_range. A cleared exponent clears digit_lift and recall_lift.
EntryResult enter_exponent(std::span<char, entry_text_size> text);

} // namespace rpn
