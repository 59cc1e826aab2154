// The tape's lines for the keys that the full screen reads: what each command's line writes,
// whatever the keys the terminal gave, and how a failed command and the key that cleared its
// message are written.
#include "app/program.h"
#include "app/tape.h"
#include "model/keys.h"
#include "persist/state_file.h"
#include "terminal/scripted_device.h"
#include "view/session.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace rpn {
namespace {

constexpr std::size_t header_lines = 4;

// The tape's lines after its header, for the keys typed on the scripted device from zeros.
// The keys of one paste, if given, come before the typed keys.
std::string tape_lines(const std::string& keys, std::uint8_t shift_state = 0,
                       const std::string& pasted = "") {
    const std::string path =
        ::testing::TempDir() + "rpncalc-tape-" + std::to_string(getpid()) + ".tape";
    std::remove(path.c_str());
    {
        ScriptedDevice device("");
        device.add_paste(pasted);
        device.add_keys(keys);
        device.set_shift_state(shift_state);
        Tape tape(path, {"test", ""});
        TapeRecorder recorder(device, nullptr, tape);
        Session session(recorder, &recorder);
        StateFile no_state_file;
        CalcState state;
        run_program(session, state, no_state_file, {}, &recorder);
    }
    std::ifstream file(path);
    std::string lines;
    std::size_t line_number = 0;
    for (std::string line; std::getline(file, line); ++line_number) {
        if (line_number >= header_lines) {
            lines += line + "\n";
        }
    }
    std::remove(path.c_str());
    return lines;
}

TEST(Tape, EachCommandHasItsLine) {
    struct Case {
        const char* name;
        std::string keys;
        std::string lines;
        std::uint8_t shift_state = 0;
    };
    const Case cases[] = {
        {"a correction and a command", "12\b3+", "12<BS>3+       # 13.00000000\n"},
        {"a prompt's answer", "5f2", "5f2            # 5.00\n"},
        {"STO's operation", "5[+3", "5[+3           # 5.000000000\n"},
        {"a prompt left by Backspace", "f\b", "f<BS>          # 0.000000000\n"},
        {"an extended key in the entry types nothing", std::string("1\0H2+", 5),
         "12+            # 12.00000000\n"},
        {"at a prompt an extended key's second code counts",
         std::string("f\0"
                     "3",
                     3),
         "f3             # 0.000\n"},
        {"keys without a text are left out",
         "1 \x01\xe9"
         "2+",
         "12+            # 12.00000000\n"},
        {"a # that would begin a comment is left out", "#1#+", "1#+            # 1.000000000\n"},
        {"R->D before a letter", "<s",
         "<              # 0.000000000\ns              # 0.000000000\n"},
        {"Caps Lock as the entry undoes it", "2S", "2s             # 0.034899497\n", caps_lock_bit},
        {"the end, with Esc", "7\x1b", "7<Esc>         # 7.000000000\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(tape_lines(test.keys, test.shift_state), test.lines);
    }
}

// The failed command's line says its message and that it was undone; the key that cleared the
// message has a line of its own, as typed where it can begin no number, else as Enter, which
// clears it the same.
TEST(Tape, AFailedCommandAndTheKeyThatClearedItsMessage) {
    struct Case {
        const char* name;
        std::string keys;
        std::string lines;
    };
    const Case cases[] = {
        {"cleared by a letter", "1\r0/q",
         "1<Enter>       # 1.000000000\n0/             # DIV BY ZERO, undone\n"
         "q              # cleared: 0.000000000\n"},
        {"cleared by a digit", "0i5+",
         "0i             # DIV BY ZERO, undone\n<Enter>        # cleared: 0.000000000\n"
         "+              # 0.000000000\n"},
        {"cleared by an extended key", std::string("0i\0H", 4),
         "0i             # DIV BY ZERO, undone\n<Enter>        # cleared: 0.000000000\n"},
        {"an entry out of range", "1e999+\x1b",
         "1e999+         # OVERFLOW, undone\n<Esc>          # cleared: 0.000000000\n"},
        {"no key cleared it", "0i", "0i             # DIV BY ZERO, undone\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(tape_lines(test.keys), test.lines);
    }
}

// The tape stands between the program and its device: a paste still stops at its first failed
// command, and the rest of it is neither typed nor written.
TEST(Tape, APasteStopsAtItsFirstFailedCommand) {
    EXPECT_EQ(tape_lines("x", 0, "10\r2\r0/5+"), "10<Enter>      # 10.00000000\n"
                                                 "2<Enter>       # 2.000000000\n"
                                                 "0/             # DIV BY ZERO, undone\n"
                                                 "x              # cleared: 0.000000000\n");
}

} // namespace
} // namespace rpn
