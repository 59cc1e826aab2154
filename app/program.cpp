// The start of a run, in order: the colour scheme, the main window over the saved screen,
// the fixed panel, the state of the previous run, and then the command cycle until the
// program ends.
#include "app/program.h"

#include "interact/command_cycle.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "screen/console.h"
#include "screen/panels.h"
#include "screen/session.h"
#include "screen/window.h"

#include <csignal>

namespace rpn {

namespace {

constexpr std::string_view main_window_title = "  RPN  SCIENTIFIC CALCULATOR  ";
static_assert(main_window_title.size() == 30);

constexpr std::uint8_t colour_text_mode = 3;

constexpr int state_not_kept_status = 1;

// A single argument beginning with M or m asks for the monochrome scheme; otherwise the
// video mode decides.
bool wants_monochrome(std::span<const std::string_view> arguments) {
    if (arguments.size() == 1 && !arguments[0].empty() &&
        (arguments[0][0] == 'M' || arguments[0][0] == 'm')) {
        return true;
    }
    return get_video_mode() != colour_text_mode;
}

} // namespace

int run_program(Device& device, std::span<const std::string_view> arguments,
                ReportListener* report_listener) {
    // A run never sees what an earlier run in the same process (a test, a fuzzer) left: the
    // calculator state, the session and what is known of the state file start afresh.
    calc = CalcState{};
    reset_state_file_record();
    start_session(device, report_listener);
    device.wait_ms(1);
    if (wants_monochrome(arguments)) {
        use_monochrome_scheme();
    }
    ScreenSave& screen_save = session.screen_save;
    screen_save.saved_cells =
        open_framed_window(main_window_title, session.main_window_spec, &screen_save.saved_console);
    if (!screen_save.saved_cells) {
        return 0;
    }
    // From here on the program ends only through end_program, which runs the exit routine.
    // Floating-point faults never trap; results are tested instead.
    std::signal(SIGFPE, SIG_IGN);
    draw_help_panel();
    if (!load_state_file()) {
        calc.stack.fill(0.0);
        calc.registers.fill(0.0);
    }
    remove_abandoned_temporary_files();
    show_register_panel();
    try {
        for (;;) {
            run_command_cycle();
        }
    } catch (const ProgramExit&) {
        // A run whose state is lost must not look like a success.
        return state_file_problems().empty() ? 0 : state_not_kept_status;
    }
}

} // namespace rpn
