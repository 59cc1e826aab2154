// The entry line editor: shows X, takes a typed number with a decimal point, a sign change
// and a power-of-ten exponent, and the command key that ends it. It changes nothing of the
// state: it returns what it decided, and the cycle commits it.
#pragma once

#include "compute/errors.h"
#include "model/calc_state.h"
#include "model/commands.h"
#include "view/session.h"

#include <cstdint>
#include <string_view>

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

// Whether the low 8 bits of c are one of the characters of the key set; the code 0 is in no
// set.
bool is_in_set(int c, std::string_view set);

// How an entry ended.
enum class EntryEnd : std::uint8_t {
    command_key,  // a key of command_keys: the number and the key's command
    cleared,      // Backspace took away the last character, or found none: the command is CLX
    out_of_range, // the number with its exponent lies outside the double range: the error
    stopped,      // the keys ended, or the report listener stopped the run: nothing to commit
};

// What the entry decided: the command and its number, and the stack lift and the lift flags
// that the entry leaves.
struct EntryResult {
    EntryEnd end;
    CommandCode command; // the command to perform; CLX when cleared
    double number;       // command_key: the number entered, read from the text
    ErrorKind error;     // out_of_range: the error to report
    bool lifted;         // the stack was lifted once, for a new number
    std::int16_t digit_lift;
    std::int16_t recall_lift;
};

// The main entry on the X line. Shows X of the state, lifts the stack (on the screen, and in
// its result) when a number is begun while digit_lift is set, takes "m" on an empty line as
// CHS and "e" as the start of the exponent. An entry without typing reads X back from its text.
EntryResult enter_number(Session& session, const CalcState& state);

} // namespace rpn
