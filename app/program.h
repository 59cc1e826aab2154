// The start of the program: the colour scheme, the main window, the state, the command cycle.
#pragma once

#include "interact/cycle_listener.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "view/session.h"

#include <optional>
#include <span>
#include <string_view>

namespace rpn {

// Runs the calculator on the session, with a fresh state and state file that the caller has
// made, until it ends; arguments are the command-line arguments after the program name.
// Returns the exit status once the program has ended through its exit routine: 0, or 1 when
// the state could not be kept (state_file_problems says why). None when the run stopped
// before: the device's keys ended, or the report listener stopped it. The cycle listener, if
// any, hears of the start state and of every cycle that completes.
std::optional<int> run_program(Session& session, CalcState& state, StateFile& state_file,
                               std::span<const std::string_view> arguments,
                               CycleListener* cycle_listener = nullptr);

} // namespace rpn
