// The command cycle: one pass shows the stack, reads an entry with its command key, commits
// what the entry decided (the number in X, the lift and its flags), takes the snapshot from
// which a failing command is undone, reads the operand at the command's prompt if it takes
// one, and performs the command's function. The command computes from a copy of the state; the
// cycle alone commits the outcome, or has its error reported and puts the snapshot back. The
// command's row says what LASTx and recall_lift hold afterwards and what follows the command.
#include "interact/command_cycle.h"

#include "compute/command_table.h"
#include "console/console.h"
#include "console/window.h"
#include "interact/entry_editor.h"
#include "interact/prompts.h"
#include "interact/reporter.h"
#include "view/panels.h"

#include <array>
#include <optional>
#include <utility>

namespace rpn {

namespace {

// A number out of range carries out no command, and leaves the stack and the flags as the
// entry found them.
CycleResult report_entry_error(Session& session, CalcState& state, ErrorKind error) {
    if (report_error(session, error) == RunGoesOn::no) {
        return {CycleEnd::stopped, error};
    }
    put_back_snapshot(state, state.stack);
    return {CycleEnd::next_cycle, error};
}

// What the command's After column asks for once its outcome is committed.
CycleEnd follow_command(Session& session, CalcState& state, StateFile& state_file, After after) {
    switch (after) {
    case After::next_cycle:
    case After::redraw_registers_with_stack:
        break;
    case After::redraw_registers:
        show_register_panel(session, state);
        break;
    case After::end_program:
        exit_routine(session, state, state_file);
        return CycleEnd::program_ended;
    }
    return CycleEnd::next_cycle;
}

CycleResult commit_outcome(Session& session, CalcState& state, StateFile& state_file,
                           const Command& command, const Outcome& outcome) {
    std::optional<ErrorKind> reported;
    if (outcome.failed()) {
        reported = outcome.error();
        if (report_error(session, *reported) == RunGoesOn::no) {
            return {CycleEnd::stopped, reported};
        }
        put_back_snapshot(state, state.saved_stack);
    } else {
        state = outcome.value();
    }
    if (command.rules.recall_lift == RecallLift::set) {
        state.recall_lift = 1;
    }
    return {follow_command(session, state, state_file, command.rules.after), reported};
}

// A prompt left without an operand changes nothing; Esc at it ends the program with the state
// as the command found it.
CycleResult perform_after_prompt(Session& session, CalcState& state, StateFile& state_file,
                                 const Command& command) {
    const PromptResult prompt = read_operand(session, command);
    switch (prompt.end) {
    case PromptEnd::operand:
        return commit_outcome(session, state, state_file, command,
                              compute_command(command.code, state, prompt.operand));
    case PromptEnd::left:
        return commit_outcome(session, state, state_file, command, state);
    case PromptEnd::exit:
        exit_routine(session, state, state_file);
        return {CycleEnd::program_ended, std::nullopt};
    case PromptEnd::stopped:
        break;
    }
    return {CycleEnd::stopped, std::nullopt};
}

} // namespace

CycleResult run_command_cycle(Session& session, CalcState& state, StateFile& state_file) {
    // The last command has completed: the first time the calculator waits with no key waiting
    // (its result on the screen), the state file gets it, so that a kill or a crash loses at
    // most the command under way.
    note_completed_state(state_file, state);
    session.console.run_when_idle([&state_file] { save_completed_state(state_file); });
    show_stack_panel(session, state);

    state.saved_last_x = state.last_x;

    const EntryResult entry = enter_number(session, state);
    switch (entry.end) {
    case EntryEnd::stopped:
        return {CycleEnd::stopped, std::nullopt};
    case EntryEnd::out_of_range:
        return report_entry_error(session, state, entry.error);
    case EntryEnd::command_key:
    case EntryEnd::cleared:
        break;
    }
    if (entry.lifted) {
        lift_stack(state.stack);
    }
    state.digit_lift = entry.digit_lift;
    state.recall_lift = entry.recall_lift;
    if (entry.end == EntryEnd::command_key) {
        state.stack[stack_x] = entry.number;
    }
    return perform_command(session, state, state_file, entry.command);
}

CycleResult perform_command(Session& session, CalcState& state, StateFile& state_file,
                            CommandCode code) {
    state.command_code = code;
    take_snapshot(state);
    state.error_shown = 0;

    const Command& command = commands[code];
    state.last_x =
        command.rules.last_x == LastX::operand ? state.stack[stack_x] : state.saved_last_x;
    if (command.prompt.operand != Operand::none) {
        return perform_after_prompt(session, state, state_file, command);
    }
    return commit_outcome(session, state, state_file, command, compute_command(code, state));
}

void put_back_snapshot(CalcState& state, const Stack& stack_before) {
    state.stack = stack_before;
    state.last_x = state.saved_last_x;
    state.error_shown = 1;
}

void exit_routine(Session& session, const CalcState& state, StateFile& state_file) {
    hide_cursor(session.console);
    save_state_file(state_file, state);
    if (const std::optional<SavedScreen> saved = std::exchange(session.screen_save, std::nullopt)) {
        close_framed_window(session.console, *saved);
    }
    show_cursor(session);
}

} // namespace rpn
