// The command line: options in the getopt_long conventions, and the arguments that are not
// options, which keep the calculator's own rule (one argument beginning with M or m selects
// the monochrome scheme).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rpn {

// What a run prints on standard output when it ends.
enum class PrintWhat { x, stack, last_x, registers, all, screen };

struct Options {
    bool show_help = false;
    bool show_version = false;
    // Print every key with its command, and the named keys of the text form, then exit.
    bool list_keys = false;
    // The text of keys to type without a screen (--keys, with the words after its value joined
    // to it by blanks); "-" reads it from standard input.
    std::optional<std::string> keys;
    // What to print at the end. Without a screen X is printed when nothing is asked for;
    // the full screen prints nothing unless asked.
    std::optional<PrintWhat> print;
    // Numbers printed in the shortest text that reads back to the same double.
    bool exact = false;
    // X goes on the terminal's clipboard at the end, as --print x would print it.
    bool copy = false;
    // A refused key ends a run without a screen as an error instead of a warning.
    bool strict = false;
    // A run without a screen writes the state file at its end.
    bool save = false;
    // A run without a screen says an error and goes on, as the screen does.
    bool go_on = false;
    // The file that the tape of the run is appended to; "-" is standard output.
    std::optional<std::string> tape;
    // The state file to use instead of the default one.
    std::optional<std::string> state_file;
    // Start from zeros and save nothing.
    bool no_state = false;
    // Read the state and never write it: a session meant to be thrown away.
    bool no_save = false;
    // The arguments that are not options, in their order; with --keys there are none, its
    // words being the text's.
    std::vector<std::string> arguments;
};

// A command line that cannot be run: the message says what is wrong, without the program's
// name.
struct UsageError {
    std::string message;
};

// Reads the command line (argv[0] is the program's name). Not reentrant: getopt_long keeps
// its position in globals, which this resets on every call.
std::variant<Options, UsageError> parse_options(int argc, char* const argv[]);

} // namespace rpn
