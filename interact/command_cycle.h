// The command cycle and the end of the program. The cycle alone commits into the state: what
// the entry decided, then the command's outcome, or the snapshot after a reported error.
#pragma once

#include "compute/errors.h"
#include "model/calc_state.h"
#include "model/commands.h"
#include "persist/state_file.h"
#include "view/session.h"

#include <cstdint>
#include <optional>

namespace rpn {

// How a cycle ended.
enum class CycleEnd : std::uint8_t {
    next_cycle,    // the program goes on with the next entry
    program_ended, // the exit routine has run
    stopped,       // the keys ended or the report listener stopped the run: nothing more runs
};

struct CycleResult {
    CycleEnd end;
    std::optional<ErrorKind> reported; // the error reported, if any
};

// Shows the stack, reads one entry and performs its command: commits the command's outcome,
// or has its error (or the entry's) reported and puts the snapshot back.
CycleResult run_command_cycle(Session& session, CalcState& state, StateFile& state_file);

// The cycle's part after the entry: performs the command on X as the entry left it, with
// saved_last_x holding LASTx from before the entry. Records the command, takes the snapshot,
// sets LASTx by the command's column, reads the operand at the command's prompt if it takes
// one, then commits the outcome or has its error reported.
CycleResult perform_command(Session& session, CalcState& state, StateFile& state_file,
                            CommandCode code);

// After a reported error: stack <- stack_before, last_x <- saved_last_x, error_shown <- 1.
void put_back_snapshot(CalcState& state, const Stack& stack_before);

// Ends the program: saves the state, restores the screen and the console. Runs once.
void exit_routine(Session& session, const CalcState& state, StateFile& state_file);

} // namespace rpn
