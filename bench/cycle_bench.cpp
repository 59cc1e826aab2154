// The command cycle on the scripted device: the whole program, from its start, running a long
// key script that uses every command, reported as commands per second. The program draws on
// its emulated console as it does on a terminal; only the device under it shows nothing.
#include "app/program.h"
#include "persist/state_file.h"
#include "terminal/scripted_device.h"
#include "view/session.h"

#include <benchmark/benchmark.h>
#include <iterator>
#include <string>
#include <string_view>

namespace rpn {

namespace {

// One step is one command: the keys of a number (if any) and the key that ends the entry,
// with the prompt's keys for FIX, SCI, STO and RCL. Every step sets up its own operands, so
// the script can repeat without the values drifting towards an error, and no step is refused
// or fails (the benchmark checks that nothing beeped).
constexpr std::string_view command_steps[] = {
    "12.5\r",  // ENTER
    "3+",      // add
    "4-",      // subtract
    "2*",      // multiply
    "5/",      // divide
    "30s",     // sine
    "c",       // cosine
    "t",       // tangent
    "0.5S",    // arc sine
    "0.5C",    // arc cosine
    "1T",      // arc tangent
    "4x",      // square
    "X",       // square root
    "i",       // reciprocal
    "2\r",     // ENTER: Y is 2
    "3y",      // y to the x
    "100g",    // common logarithm
    "2n",      // natural logarithm
    "2G",      // ten to the x
    "1N",      // e to the x
    "5F",      // factorial
    "3\r",     // ENTER: Y is 3
    "4p",      // to polar
    "r",       // to rectangular
    "1<",      // radians to degrees
    "180>",    // degrees to radians
    "1.3d",    // H.MMSS to hours
    "1.5D",    // hours to H.MMSS
    "1.3\r",   // ENTER: Y is 1.3
    "2.45{",   // HMS+
    "3.1\r",   // ENTER: Y is 3.1
    "1.2}",    // HMS-
    "\\",      // exchange X and Y
    "R",       // roll down
    "U",       // roll up
    "l",       // LASTx
    "P",       // PI
    "m",       // CHS on an empty entry line
    "5m\r",    // a sign change inside the entry, then ENTER
    "2e3\r",   // an exponent, then ENTER
    "1.5em2+", // a negative exponent ended by add
    "f4",      // FIX 4
    "E3",      // SCI 3
    "f9",      // FIX 9
    "[3",      // STO 3
    "[+3",     // STO + 3
    "[-3",     // STO - 3
    "[*3",     // STO * 3
    "[/3",     // STO / 3
    "]3",      // RCL 3
    "Z",       // CLREGS
    "7\b",     // Backspace over the only digit cancels the entry: CLX
    "\b",      // Backspace on an empty entry line: CLX
};

constexpr int script_repeats = 100;
constexpr std::size_t commands_per_run = std::size(command_steps) * script_repeats;

std::string command_script() {
    std::string script;
    for (int repeat = 0; repeat < script_repeats; ++repeat) {
        for (const std::string_view step : command_steps) {
            script += step;
        }
    }
    return script;
}

// Runs the program until the script runs out. Returns false when the program ended by itself
// instead, which would mean a step was taken for something else.
bool run_script(ScriptedDevice& device) {
    Session session(device);
    CalcState calc;
    StateFile no_state_file;
    return !run_program(session, calc, no_state_file, {}).has_value();
}

void command_cycle(benchmark::State& state) {
    const std::string script = command_script();

    ScriptedDevice check(script);
    if (!run_script(check) || check.beeps() != 0) {
        state.SkipWithError("the key script ended the program or was refused somewhere");
        return;
    }

    for (auto _ : state) {
        ScriptedDevice device(script);
        benchmark::DoNotOptimize(run_script(device));
    }
    state.counters["commands"] = benchmark::Counter(static_cast<double>(commands_per_run) *
                                                        static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(command_cycle)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace rpn

BENCHMARK_MAIN();
