// The command cycle: one pass shows the stack, reads an entry with its command key, stores
// the number in X, takes the snapshot from which a failing command is undone, and performs the
// command through the handler table below. The command computes from a copy of the state;
// the cycle alone commits the outcome or hands its error to the reporter. The command table's
// columns say what LASTx and recall_lift hold afterwards and what follows the command.
#include "interact/command_cycle.h"

#include "compute/arithmetic.h"
#include "compute/registers.h"
#include "compute/scientific.h"
#include "compute/stack_commands.h"
#include "interact/entry_editor.h"
#include "interact/prompts.h"
#include "interact/reporter.h"
#include "model/calc_state.h"
#include "model/commands.h"
#include "persist/state_file.h"
#include "screen/console.h"
#include "screen/panels.h"
#include "screen/session.h"
#include "screen/window.h"

#include <array>
#include <charconv>
#include <utility>

namespace rpn {

namespace {

// Significant digits of the text of X that an entry without typing reads back.
constexpr int x_text_digits = 11;

struct Handler {
    CommandCode code;
    Computation perform;
};

// The register and display commands read their register, operation or digits at a prompt
// first.
constexpr std::array<Handler, command_count> handlers{{
    {CLX, clear_x_command},
    {ADD, add_command},
    {SUBTRACT, subtract_command},
    {MULTIPLY, multiply_command},
    {DIVIDE, divide_command},
    {SINE, sine_command},
    {COSINE, cosine_command},
    {TANGENT, tangent_command},
    {ARC_SINE, arc_sine_command},
    {ARC_COSINE, arc_cosine_command},
    {ARC_TANGENT, arc_tangent_command},
    {CHS, change_sign_command},
    {SWAP_XY, swap_xy_command},
    {SQUARE, square_command},
    {SQUARE_ROOT, square_root_command},
    {RECIPROCAL, reciprocal_command},
    {LAST_X, last_x_command},
    {TO_HOURS, to_hours_command},
    {TO_HMS, to_hms_command},
    {POWER, power_command},
    {LOG, log_command},
    {LN, ln_command},
    {TO_POLAR, to_polar_command},
    {TO_RECT, to_rect_command},
    {TEN_TO_X, ten_to_x_command},
    {E_TO_X, e_to_x_command},
    {FACTORIAL, factorial_command},
    {FIX, prompt_fix},
    {ENTER, enter_command},
    {SCI, prompt_sci},
    {STO, prompt_store},
    {RCL, prompt_recall},
    {ROLL_DOWN, roll_down_command},
    {ROLL_UP, roll_up_command},
    {PI, pi_command},
    {CLREGS, clear_registers_command},
    {EXIT, exit_command},
    {RAD_TO_DEG, rad_to_deg_command},
    {DEG_TO_RAD, deg_to_rad_command},
    {HMS_PLUS, hms_plus_command},
    {HMS_MINUS, hms_minus_command},
}};

static_assert(is_indexed_by_code(handlers));

// What an entry began with: an entry out of range leaves the calculator so, and carries out
// no command.
struct EntryStart {
    Stack stack;
    std::int16_t digit_lift;
    std::int16_t recall_lift;
};

double& x() {
    return calc.stack[stack_x];
}

} // namespace

std::optional<ErrorKind> run_command_cycle() {
    // The last command has completed: the first time the calculator waits with no key waiting
    // (its result on the screen), the state file gets it, so that a kill or a crash loses at
    // most the command under way.
    note_completed_state();
    run_when_idle(save_completed_state);
    show_stack_panel();

    // An entry without typing reads this text back, so every command given without a typed
    // number works on X rounded to 11 significant digits. The text is printf's "%.*g", which
    // std::to_chars with a precision writes exactly, and faster.
    std::array<char, entry_text_size> entry_buffer{};
    std::to_chars(entry_buffer.data(), entry_buffer.data() + entry_buffer.size() - 1, x(),
                  std::chars_format::general, x_text_digits);
    calc.saved_last_x = calc.last_x;
    const EntryStart start{calc.stack, calc.digit_lift, calc.recall_lift};

    const EntryResult entry = enter_number(entry_buffer);
    if (entry.end == EntryEnd::out_of_range) {
        report_error(entry.error, start.stack);
        calc.digit_lift = start.digit_lift;
        calc.recall_lift = start.recall_lift;
        return entry.error;
    }
    if (entry.end == EntryEnd::command_key) {
        x() = entry.number;
    }
    return perform_command(entry.command);
}

std::optional<ErrorKind> perform_command(CommandCode code) {
    calc.command_code = code;
    take_snapshot();
    calc.error_shown = 0;

    const Command& command = commands[code];
    calc.last_x = command.last_x == LastX::operand ? x() : calc.saved_last_x;
    const Outcome outcome = handlers[code].perform(calc);
    std::optional<ErrorKind> reported;
    if (outcome.failed()) {
        reported = outcome.error();
        report_error(outcome.error(), calc.saved_stack);
    } else {
        calc = outcome.value();
    }
    if (command.recall_lift == RecallLift::set) {
        calc.recall_lift = 1;
    }
    switch (command.after) {
    case After::next_cycle:
        break;
    case After::redraw_registers:
        show_register_panel();
        break;
    case After::end_program:
        end_program();
    }
    return reported;
}

void exit_routine() {
    hide_cursor();
    save_state_file();
    close_framed_window(session.main_window_spec, std::move(session.screen_save.saved_cells),
                        session.screen_save.saved_console);
    set_cursor_shape(session.cursor_start_line, session.cursor_end_line);
}

void end_program() {
    exit_routine();
    throw ProgramExit{};
}

} // namespace rpn
