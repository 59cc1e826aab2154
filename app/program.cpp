// The start of a run, in order: the colour scheme, the main window over the saved screen,
// the fixed panel, the state of the previous run, and then the command cycle until the
// program ends.
#include "app/program.h"

#include "console/console.h"
#include "console/window.h"
#include "interact/command_cycle.h"
#include "view/panels.h"

#include <csignal>

namespace rpn {

namespace {

constexpr std::string_view main_window_title = "  RPN  SCIENTIFIC CALCULATOR  ";
static_assert(main_window_title.size() == 30);

constexpr std::uint8_t colour_text_mode = 3;

constexpr int state_not_kept_status = 1;

// A single argument beginning with M or m asks for the monochrome scheme; otherwise the
// video mode decides.
bool wants_monochrome(Console& console, std::span<const std::string_view> arguments) {
    if (arguments.size() == 1 && !arguments[0].empty() &&
        (arguments[0][0] == 'M' || arguments[0][0] == 'm')) {
        return true;
    }
    return get_video_mode(console) != colour_text_mode;
}

// The fixed panel, then the state of the previous run, or zeros.
void show_starting_state(Session& session, CalcState& state, StateFile& state_file) {
    draw_help_panel(session);
    if (!load_state_file(state_file, state)) {
        state.stack.fill(0.0);
        state.registers.fill(0.0);
    }
    remove_abandoned_temporary_files(state_file);
    show_register_panel(session, state);
}

} // namespace

std::optional<int> run_program(Session& session, CalcState& state, StateFile& state_file,
                               std::span<const std::string_view> arguments,
                               CycleListener* cycle_listener) {
    Console& console = session.console;
    console.device().wait_ms(1);
    if (wants_monochrome(console, arguments)) {
        use_monochrome_scheme(session);
    }
    session.screen_save = open_framed_window(console, main_window_title, session.main_window_spec);
    if (!session.screen_save) {
        return 0;
    }
    // From here on the program ends only through the exit routine, or stops.
    // Floating-point faults never trap; results are tested instead.
    std::signal(SIGFPE, SIG_IGN);
    show_starting_state(session, state, state_file);
    if (cycle_listener != nullptr) {
        cycle_listener->run_started(state);
    }
    for (;;) {
        const CycleResult cycle = run_command_cycle(session, state, state_file);
        if (cycle_listener != nullptr && cycle.end != CycleEnd::stopped) {
            cycle_listener->cycle_completed(state);
        }
        switch (cycle.end) {
        case CycleEnd::next_cycle:
            break;
        case CycleEnd::program_ended:
            // A run whose state is lost must not look like a success.
            return state_file_problems(state_file).empty() ? 0 : state_not_kept_status;
        case CycleEnd::stopped:
            return std::nullopt;
        }
    }
}

} // namespace rpn
