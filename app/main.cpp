// rpncalc's main(): the command line, the state file's place, then the calculator on the
// terminal or, with --keys, without a screen.
#include "app/key_list.h"
#include "app/key_run.h"
#include "app/message_text.h"
#include "app/options.h"
#include "app/program.h"
#include "app/results.h"
#include "app/run_end.h"
#include "app/tape.h"
#include "language/pasted_keys.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "terminal/terminal_device.h"
#include "view/session.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

// The build passes the project version in RPNCALC_VERSION.
constexpr std::string_view program_version = RPNCALC_VERSION;

constexpr std::string_view help_text =
    "Usage: rpncalc [OPTION]... [M]\n"
    "       rpncalc [OPTION]... -k TEXT [WORD]...\n"
    "       rpncalc [OPTION]... -k - < FILE\n"
    "\n"
    "A full-screen RPN scientific calculator for the terminal: a four-level stack,\n"
    "LASTx and ten registers, with every command key listed on the screen (the\n"
    "details are in the manual, rpncalc(1)). Esc ends it and saves its state.\n"
    "With --keys it types the keys of TEXT without a screen and prints X.\n"
    "\n"
    "  M, m...            a single argument beginning with M or m selects the\n"
    "                     monochrome colours; without it, monochrome is used where\n"
    "                     the terminal has no colours or NO_COLOR is set\n"
    "  -k, --keys TEXT    type TEXT without a screen: numbers, command keys, <Enter>,\n"
    "                     <Backspace>, <Esc>; blanks separate them, and between two\n"
    "                     numbers type Enter. The words after TEXT are more of it\n"
    "                     (-k 2 3 + is -k '2 3 +'). '-k -' reads the text from\n"
    "                     standard input, and takes no words after it\n"
    "  -p, --print WHAT   print WHAT when the calculator ends: x (the default with\n"
    "                     --keys), stack, lastx, registers, all or screen\n"
    "      --exact        print numbers in the shortest text that reads back to the\n"
    "                     same value, instead of as the screen shows them: plain\n"
    "                     from 1e-6 to below 1e21 (100000), else with an exponent\n"
    "      --strict       with --keys, a key that is refused, passed over by a\n"
    "                     prompt or dropped from a full number is an error, not a\n"
    "                     warning\n"
    "      --copy         put X, as --print x prints it, on the terminal's clipboard\n"
    "                     at the end (the OSC 52 sequence, on /dev/tty)\n"
    "      --save         with --keys, save the state at the end (else the state\n"
    "                     file is only read)\n"
    "      --go-on        with --keys, an error is said on standard error and the\n"
    "                     run goes on, as on the screen: the next key clears it\n"
    "      --tape FILE    append a line to FILE for each command: its keys, as\n"
    "                     typed, and X or the error; '-' is standard output (with\n"
    "                     the full screen, only when that is not the terminal)\n"
    "  -s, --state FILE   keep the state in FILE instead of the default state file;\n"
    "                     FILE must be empty or a state file (132 bytes), and its\n"
    "                     folder must exist\n"
    "      --no-state     start from zeros and save nothing\n"
    "      --no-save      read the state and never write it: a session that is not\n"
    "                     kept (with --keys, the same as no --save)\n"
    "      --list-keys    list every key with its command and what it does, and the\n"
    "                     named keys of the text form, and exit\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "Examples:\n"
    "    rpncalc -k '2 3 +'                 prints 5.000000000\n"
    "    rpncalc -k 2 3 +                   the same\n"
    "    rpncalc -k - < steps.txt           the keys from a file\n"
    "    x=$(rpncalc --print x)             the full screen, then X to the shell\n"
    "    rpncalc --state ~/taxes.calc       a separate session\n"
    "    rpncalc --tape ~/taxes.tape        keep a record of every calculation\n"
    "    rpncalc --no-state -k - --tape -   a result line for each line typed\n"
    "\n"
    "The stack, LASTx, the registers and the display settings are kept from one run\n"
    "to the next in the file $XDG_STATE_HOME/rpncalc/'calc.$$$', or in\n"
    "~/.local/state/rpncalc/'calc.$$$' where XDG_STATE_HOME is not an absolute path.\n"
    "To start afresh, remove that file:\n"
    "    rm ~/.local/state/rpncalc/'calc.$$$'\n"
    "(--no-state starts a single run from zeros and leaves the file as it is).\n"
    "A save replaces the file by a rename and keeps its owner, group, mode, ACL\n"
    "and extended attributes, or fails where it cannot; a file without its\n"
    "owner's write permission is not saved over.\n"
    "\n"
    "Exit status: 0 when the calculator ends through Esc, a signal or the end of\n"
    "its keys; 1 when the terminal cannot be used, the state could not be kept,\n"
    "a run with --keys stops at an error or says one (a message on standard error),\n"
    "or tape lines were lost; 2 for a command line that cannot be run.\n";

constexpr int exit_failure = 1;
// Returned before a state file is chosen or the terminal is touched, so a script can tell a
// mistyped command from a run that failed.
constexpr int exit_usage = 2;

// The state file that the options name, with where its path came from; none with --no-state.
rpn::StateFile state_file_of(const rpn::Options& options) {
    // Tested first, so that --no-state outweighs a named file if both are set.
    if (options.no_state) {
        return rpn::StateFile();
    }
    if (options.state_file) {
        return rpn::StateFile(*options.state_file, rpn::StateFilePlace::named_by_user);
    }
    std::filesystem::path path = rpn::default_state_file_path();
    // Worked out while the path still holds its value: the next statement moves it away, and a
    // test after that could find it empty. An empty default path means that no place was found,
    // and the state file is told so instead of being given a path to try.
    const rpn::StateFilePlace place =
        path.empty() ? rpn::StateFilePlace::unavailable : rpn::StateFilePlace::default_place;
    return rpn::StateFile(std::move(path), place);
}

// Why the run would lose its state, said before its first key and before the terminal is
// touched, with how to go on: a session that the user works through and then cannot keep is
// the one loss not to risk. Only runs that save are asked: the full screen without --no-save,
// and --keys with --save.
std::optional<std::string> unsaved_run_refusal(const rpn::Options& options,
                                               const rpn::StateFile& state_file) {
    if (options.keys ? !options.save : options.no_save) {
        return std::nullopt;
    }
    const std::optional<std::string> reason = rpn::why_state_cannot_be_saved(state_file);
    if (!reason) {
        return std::nullopt;
    }
    return *reason + "; the calculator did not start: use --state with another file, or " +
           (options.keys ? "leave out --save" : "--no-save") + " to run without saving";
}

// The calculator on the terminal, through the tape if there is one, until the terminal is given
// back.
void run_program_on(rpn::TerminalDevice& device, rpn::CalcState& state, rpn::StateFile& state_file,
                    std::span<const std::string_view> arguments, rpn::Tape* tape) {
    std::optional<rpn::TapeRecorder> recorder;
    if (tape != nullptr) {
        recorder.emplace(device, nullptr, *tape);
    }
    rpn::Device& keys = recorder ? static_cast<rpn::Device&>(*recorder) : device;
    rpn::Session session(keys, recorder ? &*recorder : nullptr);
    device.leave_behind([&session] { return rpn::screen_with_main_window_closed(session); });
    // A terminal's keys never end, so the program ends through its exit routine, whose status
    // the end of the run gives again from the state file's problems.
    rpn::run_program(session, state, state_file, arguments, recorder ? &*recorder : nullptr);
    device.close();
}

// The calculator on the terminal, then the end of the run once the terminal is restored, so
// that what it says stays readable.
int run_on_terminal(const rpn::Options& options, rpn::StateFile& state_file, rpn::Tape* tape) {
    rpn::TerminalDevice device(rpn::keys_of_paste);
    rpn::CalcState state;
    const std::vector<std::string_view> arguments(options.arguments.begin(),
                                                  options.arguments.end());
    run_program_on(device, state, state_file, arguments, tape);
    return rpn::end_run(options, std::nullopt, state, device.latest_screen(), state_file,
                        tape != nullptr ? &tape->file : nullptr);
}

// Why the tape that the options name cannot be written beside the run: on standard output
// that the full screen draws on, or into the state file.
std::optional<std::string> tape_refusal(const rpn::Options& options,
                                        const rpn::StateFile& state_file) {
    if (!options.tape) {
        return std::nullopt;
    }
    if (*options.tape == "-") {
        if (!options.keys && isatty(STDOUT_FILENO) != 0) {
            return "--tape - writes to standard output, which is the full screen's terminal";
        }
        return std::nullopt;
    }
    if (!state_file.path.empty() && rpn::names_same_file(*options.tape, state_file.path)) {
        return "--tape names the state file '" + state_file.path.string() + "'";
    }
    return std::nullopt;
}

// --help, --list-keys and --version print their text instead of running the calculator: the
// exit status, or nothing for a run.
std::optional<int> print_information(const rpn::Options& options) {
    // The order of the tests decides when several of these are set: help comes before the key
    // list, and the key list before the version. Output that cannot be written gives 1 instead of
    // 0, so a script notices the loss.
    if (options.show_help) {
        return rpn::write_results(help_text) ? 0 : exit_failure;
    }
    if (options.list_keys) {
        return rpn::write_results(rpn::key_list_text()) ? 0 : exit_failure;
    }
    if (options.show_version) {
        return rpn::write_results("rpncalc " + std::string(program_version) + "\n") ? 0
                                                                                    : exit_failure;
    }
    return std::nullopt;
}

// The command line's run: its exit status. Failures are thrown.
int run_command_line(int argc, char** argv) {
    const std::variant<rpn::Options, rpn::UsageError> parsed = rpn::parse_options(argc, argv);
    if (const rpn::UsageError* usage = std::get_if<rpn::UsageError>(&parsed)) {
        rpn::print_error(usage->message + "; see 'rpncalc --help'");
        return exit_usage;
    }
    const rpn::Options& options = std::get<rpn::Options>(parsed);
    if (const std::optional<int> status = print_information(options)) {
        return *status;
    }
    rpn::StateFile state_file = state_file_of(options);
    state_file.writable = !options.no_save;
    if (const std::optional<std::string> refused = tape_refusal(options, state_file)) {
        rpn::print_error(*refused + "; see 'rpncalc --help'");
        return exit_usage;
    }
    if (const std::optional<std::string> refusal = unsaved_run_refusal(options, state_file)) {
        rpn::print_error(*refusal);
        return exit_failure;
    }
    std::optional<rpn::Tape> tape;
    if (options.tape) {
        tape.emplace(*options.tape, rpn::TapeRun{program_version, state_file.path.string()});
    }
    rpn::Tape* run_tape = tape ? &*tape : nullptr;
    if (options.keys) {
        return rpn::run_keys(*options.keys == "-" ? rpn::standard_input_blocks()
                                                  : rpn::blocks_of(*options.keys),
                             options, state_file, run_tape);
    }
    return run_on_terminal(options, state_file, run_tape);
}

} // namespace

// Turns every status into the process's exit status and every standard exception into a message
// and a 1. Catching here also makes sure that the stack is unwound, so the destructors of the
// device and the session have run before a handler prints. The handler for std::bad_alloc has to
// stand first, because that type derives from std::exception and the general handler would take
// it.
int main(int argc, char** argv) {
    try {
        return run_command_line(argc, argv);
    } catch (const std::bad_alloc&) {
        // Said without making a string, which could fail the same way.
        std::fputs("rpncalc: out of memory\n", stderr);
    } catch (const std::exception& failure) {
        // A terminal that cannot be used, or a failure once the device has given the terminal
        // back: either way the message can be read.
        rpn::print_error(failure.what());
    }
    // Reached only from the handlers, since the try block returns on its own.
    return exit_failure;
}
