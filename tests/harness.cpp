/*
 * Runs the whole program on a scripted device. The constructor queues the keys, prepares the state
 * file at a path of its own and runs to the end before it returns, so a test has only results to
 * read. The destructor removes the file.
 */
#include "harness.h"

#include "app/program.h"
#include "persist/state_file.h"
#include "view/panels.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <span>
#include <string_view>
#include <unistd.h>

namespace rpn::testing {

namespace {

// The process id keeps apart test processes that share the temporary directory, and the counter
// keeps apart the runs of one process.
std::string fresh_state_path() {
    static std::atomic<int> runs = 0;
    return ::testing::TempDir() + "rpncalc-" + std::to_string(getpid()) + "-" +
           std::to_string(runs++) + ".state";
}

void write_state_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace

ScriptedRun::ScriptedRun(std::string keys, RunOptions options)
    : device({}, options.video_mode), state_path(fresh_state_path()) {
    device.add_paste(options.pasted_keys);
    device.add_keys(keys);
    device.set_shift_state(options.shift_state);
    // A file left here by an earlier process with the same id would otherwise be loaded as the
    // initial state.
    std::remove(state_path.c_str());
    // When both options are set, initial_state wins and the raw bytes are ignored.
    if (options.initial_state) {
        write_state_file(state_path, encode_state(*options.initial_state));
    } else if (options.state_file_bytes) {
        write_state_file(state_path, *options.state_file_bytes);
    }
    if (options.values_drawn_when_seen) {
        draw_values_when_seen(session);
    }
    StateFile state_file(state_path);
    const std::vector<std::string_view> arguments(options.arguments.begin(),
                                                  options.arguments.end());
    ended = run_program(session, calc, state_file, arguments).has_value();
}

ScriptedRun::~ScriptedRun() {
    std::remove(state_path.c_str());
}

CalcState state_in_file(const std::string& path) {
    CalcState state;
    StateFile state_file(path);
    EXPECT_TRUE(load_state_file(state_file, state));
    return state;
}

CalcState state_with_stack(double x, double y, double z, double t) {
    CalcState state;
    state.stack = {x, y, z, t};
    return state;
}

} // namespace rpn::testing
