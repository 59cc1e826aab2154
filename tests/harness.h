// Scripted end-to-end runs: the whole program, from its start, on the scripted device.
#pragma once

#include "model/calc_state.h"
#include "terminal/scripted_device.h"
#include "view/session.h"

#include <optional>
#include <string>
#include <vector>

namespace rpn::testing {

struct RunOptions {
    // Stored as the state file before the run, so that the run starts from it; without it the
    // run starts with no state file.
    std::optional<CalcState> initial_state{};
    // Or these bytes, as they stand, as the state file (damaged files, for instance).
    std::optional<std::vector<std::uint8_t>> state_file_bytes{};
    // Command-line arguments after the program name.
    std::vector<std::string> arguments{};
    // Keys that one paste types, before the keys of the run (ScriptedDevice::add_paste).
    std::string pasted_keys{};
    std::uint8_t video_mode = 3;
    std::uint8_t shift_state = 0;
    // The values of the panels and the X line drawn only before the screens that the device
    // keeps, as a run without a screen draws them.
    bool values_drawn_when_seen = false;
};

// Runs the program with the keys, from a fresh start, until it ends or the script runs out
// (the program then stops where it waits for a key). Afterwards the run's state, its session's
// screen and the device show where it stopped.
class ScriptedRun {
  public:
    explicit ScriptedRun(std::string keys, RunOptions options = {});
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;
    ~ScriptedRun();

    ScriptedDevice device;
    Session session{device};
    // The calculator's state, committed as the cycle left it.
    CalcState calc;
    Console& console = session.console;
    // True when the program ended through its exit routine.
    bool ended = false;
    // The state file of this run (written by the exit routine when the program ended).
    std::string state_path;
};

// The state that a state file holds, as a fresh run would load it; the file must be readable.
CalcState state_in_file(const std::string& path);

// A state with the stack X, Y, Z, T and everything else initial.
CalcState state_with_stack(double x, double y = 0, double z = 0, double t = 0);

} // namespace rpn::testing
