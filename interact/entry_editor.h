// The entry line editor: shows X, takes a typed number with a decimal point, a sign change
// and a power-of-ten exponent, and the command key that ends it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace rpn {

// The colours that the command cycle hands to the entry editor and to the prompts.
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

// Reads a number into text on the field at (column, row) of the current window, width + 1
// cells wide, until a key of terminators ends it; sets calc.command_code, calc.digit_lift and
// calc.recall_lift. A width above 4 makes it the main entry line, which shows X first and
// lifts the stack when a number is begun while digit_lift is set; a narrower one is the
// exponent entry. Returns the number entered (0.0 when cancelled with Backspace), or nothing
// when the entry's value is out of range: the error has been reported and the calculator
// is as it was when the entry began.
std::optional<double> enter_number(EntryColours colours, int column, int row, int width,
                                   std::span<char, entry_text_size> text, const char* terminators,
                                   std::int16_t point_seen, std::int16_t max_chars);

} // namespace rpn
