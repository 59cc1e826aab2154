// rpncalc's main(): the command line's own options, the terminal and the state file's place,
// then the calculator on the terminal.
#include "app/message_text.h"
#include "app/program.h"
#include "persist/state_file.h"
#include "screen/terminal_device.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The build passes the project version in RPNCALC_VERSION.
constexpr std::string_view program_version = RPNCALC_VERSION;

constexpr std::string_view help_text =
    "Usage: rpncalc [M]\n"
    "       rpncalc --help | --version\n"
    "\n"
    "A full-screen RPN scientific calculator for the terminal: a four-level stack,\n"
    "LASTx and ten registers, with every command key listed on the screen (the\n"
    "details are in the manual, rpncalc(1)). Esc ends it and saves its state.\n"
    "\n"
    "  M, m...     a single argument beginning with M or m selects the monochrome\n"
    "              colours; without it, monochrome is used where the terminal has no\n"
    "              colours or NO_COLOR is set\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The stack, LASTx, the registers and the display settings are kept from one run\n"
    "to the next in the file $XDG_STATE_HOME/rpncalc/'calc.$$$', or in\n"
    "~/.local/state/rpncalc/'calc.$$$' where XDG_STATE_HOME is not an absolute path.\n"
    "To start afresh, remove that file:\n"
    "    rm ~/.local/state/rpncalc/'calc.$$$'\n"
    "\n"
    "Exit status: 0 when the calculator ends through Esc or a signal, 1 when the\n"
    "terminal cannot be used or the program fails (a message on standard error).\n";

constexpr int exit_failure = 1;

// Messages quote values from outside (TERM, paths under HOME), which must not reach the
// terminal as commands.
void print_error(std::string_view message) {
    const std::string printable = rpn::escape_control_characters(message);
    std::fprintf(stderr, "rpncalc: %s\n", printable.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--help") {
        std::fwrite(help_text.data(), 1, help_text.size(), stdout);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::printf("rpncalc %.*s\n", static_cast<int>(program_version.size()),
                    program_version.data());
        return 0;
    }
    try {
        rpn::TerminalDevice device;
        rpn::state_file_path = rpn::default_state_file_path();
        const int status = rpn::run_program(device, arguments);
        device.close();
        // Said only now, with the terminal restored, so that the message stays readable.
        for (const std::string& problem : rpn::state_file_problems()) {
            print_error(problem);
        }
        return status;
    } catch (const rpn::TerminalUnavailable& unavailable) {
        print_error(unavailable.what());
    } catch (const std::exception& failure) {
        // The device has given the terminal back by now, so the message can be read.
        print_error(failure.what());
    }
    return exit_failure;
}
