// The calculator without a screen: a text of keys typed into the same program as the full
// screen runs, on the scripted device, with the results on standard output and the errors on
// standard error.
#pragma once

#include "app/options.h"
#include "app/tape.h"
#include "persist/state_file.h"

#include <functional>
#include <string_view>

namespace rpn {

// The text of a run, a block at a time: each call gives the next block, which holds until the
// next call, and an empty one at the end of the text. Throws std::system_error for a text that
// cannot be read on.
using TextBlocks = std::function<std::string_view()>;

// The text in blocks, without a copy of it.
TextBlocks blocks_of(std::string_view text);
// Standard input in blocks, read as they are asked for.
TextBlocks standard_input_blocks();

// Types the text (in the text form of keys) as it is read, and ends the run as the options ask
// (run_end.h), printing X where they ask for nothing. The run holds the tokens of one block of
// the text and their keys, nothing of the text before them. It ends with the text, as its last
// command left the calculator (a number typed last is entered, as Esc would), or at an Esc in
// the text. It stops at the first error report, at a text that ends inside a prompt, or at a
// token that cannot be typed or a text that cannot be read, once the keys before it have been
// typed, with one line on standard error naming the place, nothing printed and nothing saved;
// with --go-on an error report is said there and the run goes on, as on the screen.
// Refused keys give one warning for each word that holds them, and so do the keys that a
// prompt passes over and the digits that a full number drops; with --strict they are errors.
// The state file, fresh from the program start, is read, and written only at the end and with
// --save. With a tape, each command that completes gets its line. Returns the exit status: 0,
// or 1 for those errors (said or stopping the run), for results that could not be written, for
// a state that could not be kept and for lost tape lines.
int run_keys(TextBlocks text, const Options& options, StateFile& state_file, Tape* tape = nullptr);

} // namespace rpn
