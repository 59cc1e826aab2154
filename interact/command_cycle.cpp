// The command cycle: one pass shows the stack, reads an entry with its command key, stores
// the number in X and LASTx, takes the snapshot from which a failing command is undone, and
// performs the command through the handler table below.
#include "interact/command_cycle.h"

#include "compute/arithmetic.h"
#include "compute/scientific.h"
#include "interact/entry_editor.h"
#include "interact/registers.h"
#include "model/calc_state.h"
#include "model/commands.h"
#include "model/keys.h"
#include "persist/state_file.h"
#include "screen/console.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <array>
#include <cstdio>
#include <numbers>
#include <utility>

namespace rpn {

namespace {

// Where the main entry line lies in the main window's inner window, and how much it takes.
constexpr int entry_column = 9;
constexpr int entry_row = 8;
constexpr int entry_width = 17;
// Significant digits of the text of X that an entry without typing reads back.
constexpr int x_text_digits = 11;

struct Handler {
    CommandCode code;
    void (*perform)();
};

// The register and display commands never change LASTx: the cycle has set it to the number
// entered, so they put it back before they prompt.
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
    {FIX,
     [] {
         put_last_x_back();
         prompt_fix(cycle_colours);
     }},
    {ENTER, enter_command},
    {SCI,
     [] {
         put_last_x_back();
         prompt_sci(cycle_colours);
     }},
    {STO,
     [] {
         put_last_x_back();
         prompt_store(cycle_colours);
     }},
    {RCL,
     [] {
         put_last_x_back();
         prompt_recall(cycle_colours);
     }},
    {ROLL_DOWN, roll_down_command},
    {ROLL_UP, roll_up_command},
    {PI, pi_command},
    {CLREGS,
     [] {
         put_last_x_back();
         clear_registers();
     }},
    {EXIT, exit_command},
    {RAD_TO_DEG, rad_to_deg_command},
    {DEG_TO_RAD, deg_to_rad_command},
    {HMS_PLUS, hms_plus_command},
    {HMS_MINUS, hms_minus_command},
}};

static_assert(is_indexed_by_code(handlers));

double& x() {
    return calc.stack[stack_x];
}

} // namespace

void put_last_x_back() {
    calc.last_x = calc.saved_last_x;
}

void run_command_cycle() {
    // The last command has completed: the first time the calculator waits with no key waiting
    // (its result on the screen), the state file gets it, so that a kill or a crash loses at
    // most the command under way.
    note_completed_state();
    run_when_idle(save_completed_state);
    show_stack_panel();

    // An entry without typing reads this text back, so every command given without a typed
    // number works on X rounded to 11 significant digits.
    std::array<char, entry_text_size> entry_buffer{};
    std::snprintf(entry_buffer.data(), entry_buffer.size(), "%.*g", x_text_digits, x());
    calc.saved_last_x = calc.last_x;

    const std::optional<double> entered =
        enter_number(cycle_colours, entry_column, entry_row, entry_width, entry_buffer,
                     command_keys, 0, main_entry_max_chars);
    if (!entered) {
        return;
    }
    x() = *entered;
    calc.last_x = *entered;
    take_snapshot();
    calc.error_shown = 0;
    handlers[calc.command_code].perform();
    if (calc.command_code != CLX && calc.command_code != ENTER) {
        calc.recall_lift = 1;
    }
}

void clear_x_command() {
    put_last_x_back();
}

void change_sign_command() {
    x() = -x();
    put_last_x_back();
}

void swap_xy_command() {
    std::swap(calc.stack[stack_x], calc.stack[stack_y]);
    put_last_x_back();
}

void last_x_command() {
    put_last_x_back();
    if (calc.recall_lift) {
        lift_stack();
    }
    x() = calc.last_x;
}

void enter_command() {
    put_last_x_back();
    lift_stack();
}

void roll_down_command() {
    const double held = x();
    x() = calc.stack[stack_y];
    drop_stack();
    calc.stack[stack_t] = held;
    put_last_x_back();
}

void roll_up_command() {
    const double held = calc.stack[stack_t];
    lift_stack();
    x() = held;
    put_last_x_back();
}

void pi_command() {
    if (calc.recall_lift) {
        lift_stack();
    }
    x() = std::numbers::pi;
    put_last_x_back();
}

void exit_command() {
    put_last_x_back();
    calc.recall_lift = 1;
    end_program();
}

void exit_routine() {
    hide_cursor();
    save_state_file();
    close_framed_window(main_window_spec, std::move(screen_save.saved_cells),
                        screen_save.saved_console);
    set_cursor_shape(cursor_start_line, cursor_end_line);
}

void end_program() {
    exit_routine();
    throw ProgramExit{};
}

} // namespace rpn
