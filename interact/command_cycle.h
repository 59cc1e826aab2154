// The command cycle, the stack commands it performs itself, and the end of the program.
#pragma once

namespace rpn {

// Shows the stack, reads one entry and performs its command.
void run_command_cycle();

// Ends the program: saves the state, restores the screen and the console. Runs once.
void exit_routine();

// Thrown by end_program once the exit routine has run; run_program catches it and returns.
struct ProgramExit {};

// Runs the exit routine and leaves the program with status 0 (throws ProgramExit).
[[noreturn]] void end_program();

// The stack commands.
void clear_x_command();
void change_sign_command();
void swap_xy_command();
void last_x_command();
void enter_command();
void roll_down_command();
void roll_up_command();
void pi_command();
void exit_command();

// last_x <- saved_last_x: undoes the cycle's setting of LASTx for commands that do not compute.
void put_last_x_back();

} // namespace rpn
