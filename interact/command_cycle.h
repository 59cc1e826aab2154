// The command cycle and the end of the program.
#pragma once

#include "compute/errors.h"
#include "model/commands.h"

#include <optional>

namespace rpn {

// Shows the stack, reads one entry and performs its command: commits the command's outcome,
// or hands its error (or the entry's) to the reporter. Returns the error reported, if any.
std::optional<ErrorKind> run_command_cycle();

// The cycle's part after the entry: performs the command on X as the entry left it, with
// calc.saved_last_x holding LASTx from before the entry. Records the command, takes the
// snapshot, sets LASTx by the command's column, then commits the outcome or reports its error.
// Returns the error reported, if any.
std::optional<ErrorKind> perform_command(CommandCode code);

// Ends the program: saves the state, restores the screen and the console. Runs once.
void exit_routine();

// Thrown by end_program once the exit routine has run; run_program catches it and returns.
struct ProgramExit {};

// Runs the exit routine and leaves the program (throws ProgramExit).
[[noreturn]] void end_program();

} // namespace rpn
