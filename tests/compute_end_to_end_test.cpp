// The computing, register and display commands end to end: keys typed on the scripted
// device from the program's start, stack, registers and screen out.
#include "compute/errors.h"
#include "harness.h"
#include "language/pasted_keys.h"
#include "model/commands.h"
#include "tests/compute_fixture.h"
#include "tests/screen_text.h"

#include <gtest/gtest.h>
#include <string>

namespace rpn {
namespace {

using testing::RunOptions;
using testing::ScriptedRun;

// No case types 42, so a LASTx still at 42 after a run shows that the command left it alone, as
// STO and RCL must.
constexpr double earlier_last_x = 42;
// The register cases work from this 10: STO - with 4 leaves 10 - 4 = 6, and STO / with 4 leaves 10
// / 4 = 2.5. Changing it means recomputing those rows.
constexpr double r3_before = 10;

// A calculator after some earlier command: stack 1, 2, 3, 4, LASTx 42, R3 10.
CalcState earlier_state() {
    // X comes first in a stack. The first number typed on this state replaces the 1 in X instead
    // of lifting it, which is why 2, 3 and 4 are still above the result of "30s".
    CalcState state = testing::state_with_stack(1, 2, 3, 4);
    state.last_x = earlier_last_x;
    state.registers[3] = r3_before;
    return state;
}

// One run: the keys to type, with \r for Enter, and the state they must leave. The stack is given
// with X first.
struct ResultRun {
    const char* name;
    std::string keys;
    Stack stack;
    double last_x;
    // Rows that leave register 3 alone omit this value and so check that it is still 10.
    double r3 = r3_before;
};

// Trace of "2\r3+" from stack 1, 2, 3, 4: the 2 replaces X, Enter gives 2, 2, 2, 3, the 3 replaces
// X, and + gives 5, 2, 3, 3, with T copied down and the 3 in LASTx. Commands on one number leave
// Y, Z and T as they were.
TEST(ComputeEndToEnd, EveryComputingAndRegisterCommandByItsKey) {
    // In H.MMSS, 1.3045 is 1 h 30 min 45 s, so in hours it is 1 + 30/60 + 45/3600 = 1.5125. Adding
    // .303, which is 30 min 30 s, gives 2 h 1 min 15 s, or 2.0115. In "2.5[37\\" the 7 lifts the
    // stored 2.5 to Y and the last key swaps the two, so the lift shows in the stack order.
    const ResultRun cases[] = {
        {"+", "2\r3+", {5, 2, 3, 3}, 3},
        {"0.1 + 0.2", "0.1\r0.2+", {0.30000000000000004, 2, 3, 3}, 0.2},
        {"then 0.3 - cancels", "0.1\r0.2+0.3-", {0, 2, 3, 3}, 0.3},
        {"-", "5\r3-", {2, 2, 3, 3}, 3},
        {"*", "2\r3*", {6, 2, 3, 3}, 3},
        {"/", "7\r2/", {3.5, 2, 3, 3}, 2},
        {"sine", "30s", {0.49999999999999994, 2, 3, 4}, 30},
        {"cosine", "90c", {6.123233995736766e-17, 2, 3, 4}, 90},
        {"tangent", "90t", {1.633123935319537e16, 2, 3, 4}, 90},
        {"arc sine", "1S", {90, 2, 3, 4}, 1},
        {"arc cosine", "1mC", {180, 2, 3, 4}, -1},
        {"arc tangent", "1T", {45, 2, 3, 4}, 1},
        {"x squared", "3mx", {9, 2, 3, 4}, -3},
        {"square root", "2X", {1.4142135623730951, 2, 3, 4}, 2},
        {"1/x", "4i", {0.25, 2, 3, 4}, 4},
        {"to hours", "1.3045d", {1.5125, 2, 3, 4}, 1.3045},
        {"to H.MMSS", "1.5125D", {1.3045, 2, 3, 4}, 1.5125},
        {"to H.MMSS carries", ".9999999999D", {0.999999999964, 2, 3, 4}, 0.9999999999},
        {"y to the x", "2\r10y", {1024, 2, 3, 3}, 10},
        {"log", "100g", {2, 2, 3, 4}, 100},
        {"ln", "1n", {0, 2, 3, 4}, 1},
        {"to polar", "4\r3p", {5, 53.13010235415598, 2, 3}, 3},
        {"to rectangular", "90\r2r", {1.2246467991473532e-16, 2, 2, 3}, 2},
        {"10 to the x", "2G", {100, 2, 3, 4}, 2},
        {"e to the x", "709.78N", {1.7928227943945155e+308, 2, 3, 4}, 709.78},
        {"factorial", "5F", {120, 2, 3, 4}, 5},
        {"radians to degrees", "1<", {57.29577951308232, 2, 3, 4}, 1},
        {"degrees to radians", "180>", {3.141592653589793, 2, 3, 4}, 180},
        {"H.MMSS plus", "1.3045\r.303{", {2.0115, 2, 3, 3}, 0.303},
        {"H.MMSS minus", "1\r.0001}", {0.5959, 2, 3, 3}, 0.0001},
        // The register commands keep LASTx.
        {"STO", "2.5[3", {2.5, 2, 3, 4}, earlier_last_x, 2.5},
        {"the next digit lifts after STO", "2.5[37\\", {2.5, 7, 2, 3}, earlier_last_x, 2.5},
        {"STO -", "4[-3", {4, 2, 3, 4}, earlier_last_x, 6},
        {"STO /", "4[/3", {4, 2, 3, 4}, earlier_last_x, 2.5},
        {"STO + Backspace", "4[+\b", {4, 2, 3, 4}, earlier_last_x},
        {"RCL after Enter replaces X", "\r]3", {10, 1, 2, 3}, earlier_last_x},
        {"RCL after a typed number lifts", "5]3", {10, 5, 2, 3}, earlier_last_x},
        // LASTx is the X that + worked on.
        {"RCL after + lifts the sum", "+]3", {10, 3, 3, 4}, 1},
        {"CLREGS", "Z", {1, 2, 3, 4}, earlier_last_x, 0},
    };
    for (const ResultRun& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedRun run(test.keys, RunOptions{.initial_state = earlier_state()});
        EXPECT_FALSE(run.ended);
        // The comparison is bit for bit, so 0.1 + 0.2 must end in ...04 and taking away 0.3 must
        // give exactly 0. A result rounded differently in its last bit fails.
        EXPECT_TRUE(testing::same_stack(test.stack, run.calc.stack));
        EXPECT_TRUE(testing::same_value(test.last_x, run.calc.last_x));
        EXPECT_EQ(run.calc.registers[3], test.r3);
        // An error or a refused key would beep, so silence shows that each key was accepted.
        EXPECT_EQ(run.device.beeps(), 0u);
    }
}

// One run: the keys, the display setting they must leave, and the text of X that follows from it.
struct DisplayRun {
    const char* name;
    std::string keys;
    std::int16_t display_digits;
    DisplayMode display_mode;
    std::string x_shown;
};

// The P key puts pi in X, so each setting shows a different cut of the same number. The digit
// count does not mean the same in both modes: with 2, FIX shows 3.14 but SCI shows 3.142e+00, with
// one decimal more. Backspace at the prompt keeps the earlier setting, FIX 9.
TEST(ComputeEndToEnd, FixAndSciChangeHowXIsShown) {
    const DisplayRun cases[] = {
        {"FIX 4", "Pf4", 4, DisplayMode::fix, "3.1416"},
        {"SCI 2", "PE2", 2, DisplayMode::sci, "3.142e+00"},
        {"SCI then FIX 0", "PE2f0", 0, DisplayMode::fix, "3"},
        {"FIX Backspace", "Pf\b", 9, DisplayMode::fix, "3.141592654"},
        {"FIX passes over a letter", "Pfq2", 2, DisplayMode::fix, "3.14"},
    };
    for (const DisplayRun& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedRun run(test.keys, RunOptions{.initial_state = earlier_state()});
        EXPECT_EQ(run.calc.display_digits, test.display_digits);
        EXPECT_EQ(run.calc.display_mode, test.display_mode);
        EXPECT_EQ(run.calc.last_x, earlier_last_x);
        const std::string x_line = testing::screen_text(run.console, testing::x_line_row);
        // The frame's bar before the number and the space after it pin both ends of the text.
        // Without them the "3" expected for FIX 0 would also be found in 3.1416.
        EXPECT_NE(x_line.find("\u2502" + test.x_shown + " "), std::string::npos) << x_line;
    }
}

TEST(ComputeEndToEnd, ClearRegistersShowsTheEmptiedPanelAtOnce) {
    CalcState state = earlier_state();
    // Each register starts with a nonzero value, so one that the command skipped would show.
    state.registers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ScriptedRun run("Z", RunOptions{.initial_state = state});
    EXPECT_EQ(run.calc.registers, (std::array<double, register_count>{}));
    // No key follows Z, so the panel must have been redrawn without waiting for further input. Two
    // cells in different rows and columns are read, each exactly eleven characters wide, the
    // length of 0.000000000.
    EXPECT_EQ(testing::screen_text(run.console, 18, 19, 29), "0.000000000");
    EXPECT_EQ(testing::screen_text(run.console, 22, 55, 65), "0.000000000");
}

TEST(ComputeEndToEnd, EscAtAnyPromptEndsTheProgram) {
    // The length 5 in the last row keeps the zero byte and the Esc behind it. Built from the bare
    // literal, the string would end at the zero byte and Esc would never be typed.
    const std::pair<const char*, std::string> cases[] = {
        {"FIX", "5f\x1b"},    {"SCI", "5E\x1b"},
        {"RCL", "5]\x1b"},    {"STO", "5[\x1b"},
        {"STO +", "5[+\x1b"}, {"after passed-over keys", std::string("5fq\0\x1b", 5)},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        ScriptedRun run(keys, RunOptions{.initial_state = earlier_state()});
        EXPECT_TRUE(run.ended);
        // Esc is the last key of each row, so none left over means that the prompt read as far as
        // Esc and did not stop at a key before it.
        EXPECT_EQ(run.device.keys_left(), 0u);
        // The 5 typed before the prompt stays in X as a finished entry. The abandoned command
        // itself changes nothing, as the checks below show for LASTx, the display setting and
        // register 3.
        EXPECT_TRUE(testing::same_stack({5, 2, 3, 4}, run.calc.stack));
        EXPECT_EQ(run.calc.last_x, earlier_last_x);
        EXPECT_EQ(run.calc.display_digits, 9);
        EXPECT_EQ(run.calc.display_mode, DisplayMode::fix);
        EXPECT_EQ(run.calc.registers[3], r3_before);
    }
}

// One failing command, run once to look at its message and then once for each kind of
// acknowledging key.
struct ErrorRun {
    const char* name;
    std::string keys; // up to and including the failing command
    ErrorKind kind;
    Stack stack; // as before the failing command
    double last_x;
    // Usually the starting 10. In "1e200[3[*3" the first STO has already put 1e200 in register 3,
    // so the failed multiplication must bring back 1e200 and not 10.
    double r3 = r3_before;
};

// The failing command's message, shown while the program waits; then, after a key, the
// calculator as before the command and the key used up whole.
TEST(ComputeEndToEnd, ErrorsAreShownAndUndone) {
    // UNDERFLOW covers two cases: a result below the negative end of the range, as -1e200 times
    // 1e200, and one too close to zero, as 1e-160 squared. The limits are tight: e to the 709.79
    // overflows here, while 709.78 is a good result in the table of commands above.
    const ErrorRun cases[] = {
        {"product overflows", "1e200\r1e200*", OVERFLOW, {1e200, 1e200, 2, 3}, earlier_last_x},
        {"product underflows", "1me200\r1e200*", UNDERFLOW, {1e200, -1e200, 2, 3}, earlier_last_x},
        {"divide by zero", "0/", DIV_BY_ZERO, {0, 2, 3, 4}, earlier_last_x},
        {"reciprocal of zero", "0i", DIV_BY_ZERO, {0, 2, 3, 4}, earlier_last_x},
        {"root of -4", "4mX", DOMAIN, {-4, 2, 3, 4}, earlier_last_x},
        {"ln of 0", "0n", SING, {0, 2, 3, 4}, earlier_last_x},
        {"log of -1", "1mg", DOMAIN, {-1, 2, 3, 4}, earlier_last_x},
        {"sine of 1e18", "1e18s", TLOSS, {1e18, 2, 3, 4}, earlier_last_x},
        {"arc sine of 2", "2S", DOMAIN, {2, 2, 3, 4}, earlier_last_x},
        {"e to 709.79", "709.79N", OVERFLOW, {709.79, 2, 3, 4}, earlier_last_x},
        {"e to -708.4", "708.4mN", UNDERFLOW, {-708.4, 2, 3, 4}, earlier_last_x},
        {"zero to the zero", "0\r0y", DOMAIN, {0, 0, 2, 3}, earlier_last_x},
        {"-8 to the 0.5", "8m\r.5y", DOMAIN, {0.5, -8, 2, 3}, earlier_last_x},
        {"square of 1e-160", "1e160mx", UNDERFLOW, {1e-160, 2, 3, 4}, earlier_last_x},
        {"10 to 309", "309G", OVERFLOW, {309, 2, 3, 4}, earlier_last_x},
        {"10 to -309", "309mG", UNDERFLOW, {-309, 2, 3, 4}, earlier_last_x},
        {"polar of the origin", "0\r0p", DOMAIN, {0, 0, 2, 3}, earlier_last_x},
        {"rectangular at 1e18 degrees", "1e18\r2r", TLOSS, {2, 1e18, 2, 3}, earlier_last_x},
        {"radians to degrees of 1e307", "1e307<", OVERFLOW, {1e307, 2, 3, 4}, earlier_last_x},
        {"factorial of 0", "0F", DOMAIN, {0, 2, 3, 4}, earlier_last_x},
        {"factorial of 2.5", "2.5F", DATA_ERROR, {2.5, 2, 3, 4}, earlier_last_x},
        {"factorial of 1e10", "1e10F", DATA_ERROR, {1e10, 2, 3, 4}, earlier_last_x},
        {"factorial of 171", "171F", OVERFLOW, {171, 2, 3, 4}, earlier_last_x},
        {"STO / by zero keeps the register", "0[/3", DIV_BY_ZERO, {0, 2, 3, 4}, earlier_last_x},
        {"STO * overflow restores the register",
         "1e200[3[*3",
         OVERFLOW,
         {1e200, 2, 3, 4},
         earlier_last_x,
         1e200},
    };
    for (const ErrorRun& test : cases) {
        SCOPED_TRACE(test.name);
        {
            // Nothing is typed after the failing command, so the message is still unacknowledged
            // when the screen is read.
            ScriptedRun waiting(test.keys, RunOptions{.initial_state = earlier_state()});
            EXPECT_EQ(testing::message_on_x_line(waiting.console), test.kind);
            EXPECT_EQ(waiting.device.beeps(), 1u);
        }
        // A command key would act and an extended key's second code would beep if either
        // reached the entry line.
        for (const std::string& acknowledgement : {std::string("+"), std::string("\0H", 2)}) {
            ScriptedRun run(test.keys + acknowledgement,
                            RunOptions{.initial_state = earlier_state()});
            EXPECT_FALSE(run.ended);
            // An extended key sends two codes, zero and then H. Both must be taken by the
            // acknowledgement.
            EXPECT_EQ(run.device.keys_left(), 0u);
            EXPECT_EQ(run.device.beeps(), 1u);
            // The undo goes back to the moment before the command, not before the entry: after
            // "0/" the typed 0 is still in X.
            EXPECT_TRUE(testing::same_stack(test.stack, run.calc.stack));
            EXPECT_EQ(run.calc.last_x, test.last_x);
            EXPECT_EQ(run.calc.registers[3], test.r3);
            // The flag stays set after the acknowledgement, so it does not tell whether a message
            // is still on the screen.
            EXPECT_EQ(run.calc.error_shown, 1);
        }
    }
}

struct PasteRun {
    const char* name;
    std::string pasted; // the text, typed as the terminal device types a paste
    // Empty when the paste brings up no message, as with a key that is only refused.
    std::optional<ErrorKind> error;
    std::string typed; // keys typed after the paste
    Stack stack;
};

// A failed command stops a paste: what follows it in the paste was meant for a stack that the
// command did not leave. The message stays until the user's next key, which acknowledges it;
// the keys after that are typed. A refused key beeps and the paste goes on.
TEST(ComputeEndToEnd, APasteEndsAtItsFirstFailedCommand) {
    // "10 2 0 / 5 + +" fails at the division with 0, 2, 10 on the stack, and that is what stays,
    // since 5 + + is dropped. In "1 0 / 5" the typed x only acknowledges and the typed + then adds
    // 0 and 1. The refused q drops nothing: (2 + 3) * 4 still gives 20.
    const PasteRun cases[] = {
        {"the rest of the paste dropped", "10 2 0 / 5 + +", DIV_BY_ZERO, "x", {0, 2, 10, 0}},
        {"an extended key acknowledges",
         "10 2 0 / 5 + +",
         DIV_BY_ZERO,
         std::string("\0H", 2),
         {0, 2, 10, 0}},
        {"keys typed after it are typed", "1 0 / 5", DIV_BY_ZERO, "x+", {1, 0, 0, 0}},
        {"an error of the entry", "5 1e400 7 +", OVERFLOW, "x", {5, 5, 0, 0}},
        {"a refused key", "2 3 q + 4 *", std::nullopt, "", {20, 0, 0, 0}},
    };
    for (const PasteRun& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string pasted = keys_of_paste(PastedText{test.pasted}).value();
        {
            // With no key typed, the message must outlast the rest of the paste. If a pasted key
            // could acknowledge it, it would be gone here.
            ScriptedRun waiting("", RunOptions{.pasted_keys = pasted});
            EXPECT_EQ(testing::message_on_x_line(waiting.console), test.error);
            EXPECT_EQ(waiting.device.beeps(), 1u);
        }
        ScriptedRun run(test.typed, RunOptions{.pasted_keys = pasted});
        EXPECT_FALSE(run.ended);
        EXPECT_EQ(run.device.keys_left(), 0u);
        // The single beep comes from the failed command or the refused key. A second one would
        // mean that dropped or acknowledging keys had reached the entry line.
        EXPECT_EQ(run.device.beeps(), 1u);
        EXPECT_EQ(testing::message_on_x_line(run.console), std::nullopt);
        EXPECT_TRUE(testing::same_stack(test.stack, run.calc.stack));
    }
}

} // namespace
} // namespace rpn
