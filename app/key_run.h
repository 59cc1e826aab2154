// The calculator without a screen: a text of keys typed into the same program as the full
// screen runs, on the scripted device, with the results on standard output and the errors on
// standard error.
#pragma once

#include "app/options.h"
#include "persist/state_file.h"

#include <functional>
#include <span>
#include <string_view>

namespace rpn {

struct KeyRunSettings {
    PrintWhat print = PrintWhat::x;
    bool exact = false;
    // A key refused, passed over or dropped stops the run as an error instead of a warning.
    bool strict = false;
    // The state goes back into the state file at the end of a run without errors.
    bool save = false;
    // X goes on the terminal's clipboard at the end of a run without errors.
    bool copy = false;
    // The command-line words that are not options, for the monochrome rule.
    std::span<const std::string_view> arguments;
};

// The text of a run, a block at a time: each call gives the next block, which holds until the
// next call, and an empty one at the end of the text. Throws std::system_error for a text that
// cannot be read on.
using TextBlocks = std::function<std::string_view()>;

// The text in blocks, without a copy of it.
TextBlocks blocks_of(std::string_view text);
// Standard input in blocks, read as they are asked for.
TextBlocks standard_input_blocks();

// Types the text (in the text form of keys) as it is read, and prints what the settings ask
// for. The run holds the tokens of one block of the text and their keys, nothing of the text
// before them. It ends with the text, as its last command left the calculator (a number typed
// last is entered, as Esc would), or at an Esc in the text. It stops at the first error report,
// at a text that ends inside a prompt, or at a token that cannot be typed or a text that cannot
// be read, once the keys before it have been typed, with one line on standard error naming the
// place, nothing printed and nothing saved. Refused keys give one warning for each word that
// holds them, and so do the keys that a prompt passes over and the digits that a full number
// drops. The state file, fresh from the program start, is read, and written only at the
// end and with save. Returns the exit status: 0, or 1 for those errors and for a state that
// could not be kept.
int run_keys(TextBlocks text, const KeyRunSettings& settings, StateFile& state_file);

} // namespace rpn
