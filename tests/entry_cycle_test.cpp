// The command cycle and the entry editor, end to end on the scripted device: stack lift,
// LASTx, Backspace, CHS, the exponent, refused keys and Caps Lock.
#include "console/console.h"
#include "harness.h"
#include "model/commands.h"
#include "screen_text.h"
#include "tests/compute_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace rpn {
namespace {

using testing::RunOptions;
using testing::ScriptedRun;
using Stack = std::array<double, stack_depth>;

// Whole key strings are played through ScriptedRun, and the calculator state, beeps, screen and
// cursor are compared with what the keys should leave. A run stops where its keys run out, so a
// row that checks a typed number usually ends it with Enter or a command, while the display tests
// stop early to see the line as it stands. Most runs start from after_a_command, whose distinct
// stack values show each lift, drop and exchange. The exchange key is a frequent ending because it
// moves the entered number to Y and leaves LASTx alone.
constexpr double pi = std::numbers::pi;

// The state after a command has completed: stack 1, 2, 3, 4, LASTx 9, both lift flags set.
CalcState after_a_command() {
    CalcState state = testing::state_with_stack(1, 2, 3, 4);
    // 9 occurs nowhere in the stack, so a recalled LASTx can't be mistaken for a stack value.
    state.last_x = 9;
    state.digit_lift = 1;
    state.recall_lift = 1;
    return state;
}

// The expected values describe the state after the last key. A row without a beep count demands
// silence, which is how the dropped twelfth digit is told from a refused key.
struct CycleCase {
    const char* name;
    std::string keys;
    Stack stack;
    double last_x;
    std::int16_t digit_lift;
    std::int16_t recall_lift;
    std::size_t beeps = 0;
    // With the Caps Lock bit set the case of a letter is reversed: r acts as R, M as m and E as e.
    std::uint8_t shift_state = 0;
};

// For "5\r" the digit lifts {1, 2, 3, 4} to {5, 1, 2, 3}, then Enter copies X to give {5, 5, 1, 2}
// and clears both flags. Erasing the digit does not undo its lift: "5\b" leaves {0, 1, 2, 3}. With
// the flags cleared the next number overwrites X, so "\b7\\" goes through {0, 2, 3, 4} and {7, 2,
// 3, 4} to {2, 7, 3, 4}.
TEST(CommandCycle, StackCommandsLiftRulesAndEntryEditing) {
    // The extended key row passes its length, 4, because the string starts with a 0 code. "\x80"
    // and "5" are separate literals since a hex escape would take the 5 as another digit.
    const CycleCase cases[] = {
        {"roll down", "R", {2, 3, 4, 1}, 9, 1, 1},
        {"roll up", "U", {4, 1, 2, 3}, 9, 1, 1},
        {"exchange", "\\", {2, 1, 3, 4}, 9, 1, 1},
        {"m on an empty line is CHS", "m", {-1, 2, 3, 4}, 9, 1, 1},
        {"a digit lifts, Enter lifts again", "5\r", {5, 5, 1, 2}, 9, 0, 0},
        {"a digit lifts once", "56\r", {56, 56, 1, 2}, 9, 0, 0},
        {"the lifted digit erased cancels", "5\b", {0, 1, 2, 3}, 9, 0, 0},
        {"Backspace on an empty line clears X", "\b", {0, 2, 3, 4}, 9, 0, 0},
        {"after a cancel a digit replaces X", "\b7\\", {2, 7, 3, 4}, 9, 1, 1},
        {"after Enter a digit replaces X", "\r7\\", {1, 7, 2, 3}, 9, 1, 1},
        {"LASTx lifts after a command", "l", {9, 1, 2, 3}, 9, 1, 1},
        {"LASTx replaces a cleared X", "\bl", {9, 2, 3, 4}, 9, 1, 1},
        {"PI lifts after a command", "P", {pi, 1, 2, 3}, 9, 1, 1},
        {"PI replaces a cleared X", "\bP", {pi, 2, 3, 4}, 9, 1, 1},
        {"PI after a typed number pushes it", "5P", {pi, 5, 1, 2}, 9, 1, 1},
        {"m changes the sign of a typed number", "5m\r", {-5, -5, 1, 2}, 9, 0, 0},
        {"a second m changes it back", "12mm\\", {1, 12, 2, 3}, 9, 1, 1},
        {"a typed number ended by a command", "5\\", {1, 5, 2, 3}, 9, 1, 1},
        {"e on an empty line means 1e", "e3\r", {1000, 1000, 1, 2}, 9, 0, 0},
        {"negative exponent", "2em5\\", {1, 2e-5, 2, 3}, 9, 1, 1},
        {"product rounded once", "3em5\\", {1, 3e-5, 2, 3}, 9, 1, 1},
        {"exponent m after three digits", "1e123m\\", {1, 1e-123, 2, 3}, 9, 1, 1},
        {"exponent fourth digit dropped", "1e1234\\", {1, 1e123, 2, 3}, 9, 1, 1},
        {"exponent refuses . and e", "1e.e2\\", {1, 100, 2, 3}, 9, 1, 1, 2},
        {"exponent cancelled, mantissa goes on", "1e\b5\\", {1, 15, 2, 3}, 9, 1, 1},
        {"exponent ended by Esc-free key", "1e2R", {1, 2, 3, 100}, 9, 1, 1},
        {"twelfth digit dropped silently", "123456789012\\", {1, 12345678901, 2, 3}, 9, 1, 1},
        {"second point beeps", "1..5\\", {1, 1.5, 2, 3}, 9, 1, 1, 1},
        {"point accepted again after erasing it", "1.\b.5\\", {1, 1.5, 2, 3}, 9, 1, 1},
        {"a leading point lifts", ".5\\", {1, 0.5, 2, 3}, 9, 1, 1},
        {"extended key beeps and is dropped", std::string("\0H5\\", 4), {1, 5, 2, 3}, 9, 1, 1, 1},
        {"high byte beeps",
         "\x80"
         "5\\",
         {1, 5, 2, 3},
         9,
         1,
         1,
         1},
        {"other letters beep", "5q\\", {1, 5, 2, 3}, 9, 1, 1, 1},
        {"Caps Lock: r is roll down", "r", {2, 3, 4, 1}, 9, 1, 1, 0, caps_lock_bit},
        {"Caps Lock: M is CHS", "M", {-1, 2, 3, 4}, 9, 1, 1, 0, caps_lock_bit},
        {"Caps Lock: E is the exponent", "E2\r", {100, 100, 1, 2}, 9, 0, 0, 0, caps_lock_bit},
    };
    for (const CycleCase& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedRun run(test.keys, RunOptions{.initial_state = after_a_command(),
                                              .shift_state = test.shift_state});
        EXPECT_FALSE(run.ended);
        // The comparison is exact, so 3e-5 must be the double nearest to the decimal value;
        // multiplying the doubles 3 and 1e-5 would round twice and could miss it.
        EXPECT_EQ(run.calc.stack, test.stack);
        EXPECT_EQ(run.calc.last_x, test.last_x);
        EXPECT_EQ(run.calc.digit_lift, test.digit_lift);
        EXPECT_EQ(run.calc.recall_lift, test.recall_lift);
        EXPECT_EQ(run.device.beeps(), test.beeps);
    }
}

// The signs of the stack's values, which == does not tell apart for zeros.
std::array<bool, stack_depth> signs(const Stack& stack) {
    std::array<bool, stack_depth> negative{};
    for (std::size_t level = 0; level < stack_depth; ++level) {
        negative[level] = std::signbit(stack[level]);
    }
    return negative;
}

// Once a character has been accepted the entry is what was typed, even where Backspace and the
// sign have taken it back to nothing: that text reads as 0 and "m" on it is CHS. The runs
// begin with PI or a store (X pi or 2, LASTx 9), so that X's own text would show through.
TEST(EntryLine, TypedSignedAndErasedTextIsWhatIsEntered) {
    // The defaults fit a run that ends in a command such as the exchange. Rows that end in Enter
    // or a cancelling Backspace override both lift flags with 0.
    struct EditCase {
        const char* name;
        std::string keys;
        Stack stack;
        double last_x = 9;
        std::int16_t digit_lift = 1;
        std::int16_t recall_lift = 1;
        bool ended = false;
    };
    // In "P1e5m\b\b2\\" the exponent goes from -5 to a lone sign, the next Backspace closes it,
    // and the 2 joins the mantissa to make 12. In "2[55m\bmm" the first 5 answers the store prompt
    // and the second starts the entry.
    const EditCase cases[] = {
        {"sign, erase, sign off, CHS", "P5m\bmm", {-0.0, pi, 1, 2}},
        {"a point instead of a digit", "P.m\bmm", {-0.0, pi, 1, 2}},
        {"after a store", "2[55m\bmm", {-0.0, 2, 1, 2}},
        {"without a lift", "P\b5m\bmm", {-0.0, 1, 2, 3}},
        {"the empty text entered", "P5m\bm\r", {0, 0, pi, 1}, 9, 0, 0},
        {"the empty text is an operand", "P5m\bm+", {pi, 1, 2, 2}, 0},
        {"the empty text exchanged", "P5m\bm\\", {pi, 0, 1, 2}},
        {"the empty text kept by Esc", "P5m\bm\x1b", {0, pi, 1, 2}, 9, 1, 1, true},
        {"a digit after it", "P5m\bm7\\", {pi, 7, 1, 2}},
        {"e on it means 1e", "P5m\bme2\\", {pi, 100, 1, 2}},
        {"Backspace on it cancels", "P5m\bm\b", {0, pi, 1, 2}, 9, 0, 0},
        {"Backspace on the lone sign cancels", "P5m\b\b", {0, pi, 1, 2}, 9, 0, 0},
        {"the sign off, then Backspace cancels", "P5mm\b", {0, pi, 1, 2}, 9, 0, 0},
        {"the lone sign reads as 0", "P5m\b\\", {pi, 0, 1, 2}},
        {"exponent erased to its sign and off", "P1e5m\bmm\\", {pi, 1, 1, 2}},
        {"exponent erased to nothing, then typed", "P1e5m\bm3\\", {pi, 1000, 1, 2}},
        {"exponent erased and cancelled", "P1e5m\b\b2\\", {pi, 12, 1, 2}},
        {"exponent of a lone sign", "P5me2m\b\r", {-5, -5, pi, 1}, 9, 0, 0},
        {"mantissa erased after its exponent", "P1em\b\b\\", {pi, 0, 1, 2}},
        {"implied mantissa signed after its exponent", "Pem\bmm\r", {1, 1, pi, 1}, 9, 0, 0},
    };
    for (const EditCase& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedRun run(test.keys, RunOptions{.initial_state = after_a_command()});
        EXPECT_EQ(run.ended, test.ended);
        EXPECT_EQ(run.calc.stack, test.stack);
        // In "P5m\bmm" the text runs 5, -5, a lone sign, then nothing, and the last m negates the
        // 0 it stands for. Only the sign check tells that -0.0 from a 0 left unnegated.
        EXPECT_EQ(signs(run.calc.stack), signs(test.stack));
        EXPECT_EQ(run.calc.last_x, test.last_x);
        EXPECT_EQ(run.calc.digit_lift, test.digit_lift);
        EXPECT_EQ(run.calc.recall_lift, test.recall_lift);
    }
}

TEST(CommandCycle, FirstRunWithoutStateFile) {
    // digit_lift starts clear: the first number replaces the 0 in X. recall_lift starts set:
    // a first PI pushes that 0 up.
    {
        ScriptedRun run("5\\");
        EXPECT_EQ(run.calc.stack, (Stack{0, 5, 0, 0}));
    }
    {
        // The exchange reads X back from its 11-digit text, hence 3.1415926536 here. In the tables
        // above pi keeps its full value, because there a typed number lifts it or no command
        // follows it.
        ScriptedRun run("P\\");
        EXPECT_EQ(run.calc.stack, (Stack{0, 3.1415926536, 0, 0}));
    }
}

TEST(CommandCycle, TwoEnterThreePlus) {
    ScriptedRun run("2\r3+");
    // Enter leaves {2, 2, 0, 0} with the lift clear, so 3 overwrites X and the sum uses 3 and 2.
    // LASTx gets the 3 that was in X.
    EXPECT_EQ(run.calc.stack, (Stack{5, 0, 0, 0}));
    EXPECT_EQ(run.calc.last_x, 3);
}

// A command given without a typed number works on X read back from its 11-digit text.
TEST(CommandCycle, CommandWithoutTypingWorksOnXRoundedTo11Digits) {
    ScriptedRun run("1\r3/\\");
    // The division leaves the full quotient in X; it is the exchange that reads it back as
    // 0.33333333333 and moves it to Y.
    EXPECT_EQ(run.calc.stack[stack_y], 0.33333333333);
    EXPECT_EQ(run.calc.stack[stack_x], 0);
    EXPECT_EQ(run.calc.last_x, 3);
}

TEST(CommandCycle, EscEndsTheProgramWithTheTypedNumberInX) {
    ScriptedRun run("42\x1b", RunOptions{.initial_state = after_a_command()});
    EXPECT_TRUE(run.ended);
    // Esc completes the entry before the program ends: 42 is lifted onto the stack like any typed
    // number, and the 4 is lost from the top.
    EXPECT_EQ(run.calc.stack, (Stack{42, 1, 2, 3}));
    EXPECT_EQ(run.calc.last_x, 9);
    EXPECT_EQ(run.calc.command_code, EXIT);
    EXPECT_EQ(run.calc.digit_lift, 1);
    EXPECT_EQ(run.calc.recall_lift, 1);
}

TEST(CommandCycle, EscInTheExponentEndsTheProgram) {
    ScriptedRun run("2e3\x1b", RunOptions{.initial_state = after_a_command()});
    EXPECT_TRUE(run.ended);
    // The open exponent is joined to its mantissa first, so X holds 2 times 10 to the 3rd and not
    // the bare 2.
    EXPECT_EQ(run.calc.stack[stack_x], 2000);
}

// An entry whose value lies outside the double range is refused: the message is shown, and
// after the key that dismisses it the calculator is as it was when the entry began, and the
// command key that ended the entry is not carried out.
TEST(CommandCycle, OutOfRangeEntryLeavesNoTrace) {
    struct RefusedCase {
        const char* name;
        std::string keys;
        std::string_view message;
    };
    // The place of m decides which part is signed. "1e309m" is 1e-309, below the smallest normal
    // double of about 2.2e-308. "99999999999me300" is about -1e311, beyond the most negative
    // double, and is also reported as UNDERFLOW. The messages are padded to the same 14
    // characters, so leftovers of the entry's text would show.
    const RefusedCase cases[] = {
        {"power of ten too large", "1e309\\", "OVERFLOW...   "},
        {"power of ten too small", "1e309m\\", "UNDERFLOW...  "},
        {"product too large", "99999999999e300\\", "OVERFLOW...   "},
        {"product too small", "99999999999me300\\", "UNDERFLOW...  "},
    };
    // The previous command (x<>y) leaves a snapshot that differs from the live stack.
    const RunOptions options{.initial_state = after_a_command()};
    for (const RefusedCase& test : cases) {
        SCOPED_TRACE(test.name);
        {
            // Without a dismissing key the run stops while the message is still on the screen.
            ScriptedRun waiting("\\" + test.keys, options);
            EXPECT_EQ(testing::screen_text(waiting.console, testing::x_line_row,
                                           testing::message_first_column,
                                           testing::message_last_column),
                      test.message);
            EXPECT_EQ(waiting.device.beeps(), 1u);
        }
        ScriptedRun run("\\" + test.keys + " ", options);
        // The leading exchange turns {1, 2, 3, 4} into {2, 1, 3, 4}. Going back to the snapshot
        // before it, or carrying out the refused exchange, would give {1, 2, 3, 4} and fail.
        EXPECT_EQ(run.calc.stack, (Stack{2, 1, 3, 4}));
        EXPECT_EQ(run.calc.last_x, 9);
        EXPECT_EQ(run.calc.digit_lift, 1);
        EXPECT_EQ(run.calc.recall_lift, 1);
        EXPECT_EQ(run.calc.command_code, SWAP_XY);
    }
    // Afterwards the calculator goes on as before: the next digit lifts the untouched stack.
    ScriptedRun run("1e309\\ 7\\", options);
    // The space only dismisses the message. Then 7 lifts to {7, 1, 2, 3} and the exchange gives
    // {1, 7, 2, 3}.
    EXPECT_EQ(run.calc.stack, (Stack{1, 7, 2, 3}));
}

TEST(EntryLine, ShowsXWithDisplayDigitsAndOtherNumbersWithNine) {
    // X and Y hold the same number, so the different texts can come only from the format used for
    // each line.
    CalcState state = testing::state_with_stack(1.5, 1.5);
    state.display_digits = 2;
    ScriptedRun run("", RunOptions{.initial_state = state});
    EXPECT_EQ(testing::screen_text(run.console, testing::x_line_row, testing::x_line_first_column,
                                   testing::x_line_last_column),
              "1.50              ");
    EXPECT_EQ(testing::screen_text(run.console, 8, 12, 28), "1.500000000      ");
    EXPECT_EQ(run.console.screen().cursor_row, 10);
    // Until a key is typed the cursor waits on the first column of the field, not after the
    // number.
    EXPECT_EQ(run.console.screen().cursor_column, 12);
}

TEST(EntryLine, EighteenCharacterTextIsShownInFull) {
    // The sign, 11 significant digits, the point and the four-character exponent with its e make
    // 18 characters, the full width of the field, so a narrower one would cut the text.
    ScriptedRun run("", RunOptions{.initial_state = testing::state_with_stack(-1e100)});
    EXPECT_EQ(testing::screen_text(run.console, testing::x_line_row, testing::x_line_first_column,
                                   testing::x_line_last_column),
              "-1.0000000000e+100");
    EXPECT_EQ(run.console.screen().cursor_column, 12);
}

TEST(EntryLine, TypedDigitsReplaceTheShownX) {
    ScriptedRun run("12", RunOptions{.initial_state = testing::state_with_stack(3.25)});
    // The blanks after 12 are part of the check: nothing of the longer text for 3.25 may remain.
    EXPECT_EQ(testing::screen_text(run.console, testing::x_line_row, testing::x_line_first_column,
                                   testing::x_line_last_column),
              "12                ");
    // Two typed characters move the cursor from column 12 to 14.
    EXPECT_EQ(run.console.screen().cursor_column, 14);
}

TEST(EntryLine, ExponentFieldStandsRightOfTheMantissa) {
    ScriptedRun run("25em7");
    // The exponent starts at the 13th character of the field whatever the length of the mantissa,
    // since 11 digits and a sign can take up the first 12. The m typed after e signs the exponent,
    // not the 25.
    EXPECT_EQ(testing::screen_text(run.console, testing::x_line_row, testing::x_line_first_column,
                                   testing::x_line_last_column),
              "25          -7    ");
}

} // namespace
} // namespace rpn
