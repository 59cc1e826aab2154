// The FIX, SCI, STO and RCL prompts, called directly, and CLREGS as the cycle performs it.
// Esc at a prompt ends the program and is tested end to end.
#include "console/console.h"
#include "interact/command_cycle.h"
#include "interact/prompts.h"
#include "tests/compute_fixture.h"
#include "tests/screen_text.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace rpn {
namespace {

using testing::ComputeTest;

// The fixture queues keys on a scripted device, lets read_operand turn them into an operand, and
// passes that operand to compute_command, whose result replaces the calculator state. The tests
// are tables: a row sets up the state, runs one prompt, and compares the digits, mode, registers,
// stack or screen with the expected values. The rows of a test share one fixture object, so the
// values a row depends on must be set again before its prompt runs. CLREGS takes no operand and
// goes through perform instead.
constexpr std::uint8_t white_on_black = 0x0F;
// An extended key: the 0 code and its second code.
std::string extended(std::string_view second_code) {
    // The 0 code is built by count because a literal that starts with it would be read as an empty
    // C string. extended("H") + "5" is therefore three codes: 0, H and 5.
    return std::string(1, '\0') + std::string(second_code);
}

class Prompts : public ComputeTest {
  protected:
    // Runs the command's prompt with the keys and the command on the operand read; every key
    // must be read and none beeped. The outcome is committed as the cycle commits it.
    void run_prompt(CommandCode prompt, const std::string& keys) {
        device.add_keys(keys);
        const PromptResult read = read_operand(session, commands[prompt]);
        // A prompt that ends without an operand yields the unchanged state as a successful
        // outcome, so the Backspace rows pass through the same checks as the others.
        const Outcome outcome =
            read.end == PromptEnd::operand ? compute_command(prompt, calc, read.operand) : calc;
        // The key that completes or cancels the prompt must be the last in the row, since a key
        // left over fails here.
        EXPECT_EQ(device.keys_left(), 0u);
        EXPECT_EQ(device.beeps(), 0u);
        // The assertion leaves only this function, before value() is taken from a failed outcome;
        // the calling test goes on with the old state.
        ASSERT_FALSE(outcome.failed()) << "error " << outcome.error();
        calc = outcome.value();
    }
};

// The keys end in Backspace, so no operand is read and the prompt's text stays on the screen to be
// examined. The shown text includes its trailing blank.
struct PromptTextCase {
    const char* name;
    CommandCode prompt;
    std::string keys;
    std::string shown;
};

TEST_F(Prompts, StandOnTheEntryLineInThePromptColours) {
    const PromptTextCase cases[] = {
        {"FIX", FIX, "\b", "FIX "},      {"SCI", SCI, "\b", "SCI "},
        {"RCL", RCL, "\b", "RCL "},      {"STO", STO, "\b", "STO "},
        {"STO +", STO, "+\b", "STO + "}, {"STO -", STO, "-\b", "STO - "},
        {"STO *", STO, "*\b", "STO * "}, {"STO /", STO, "/\b", "STO / "},
    };
    for (const PromptTextCase& test : cases) {
        SCOPED_TRACE(test.name);
        restart_session();
        console.set_text_attribute(0x1E); // yellow on blue: the prompt sets its own colours
        run_prompt(test.prompt, test.keys);

        // "STO + " has 6 characters, so its last column is the first plus 5. The text is read one
        // cell further, where a blank must stand, and the cursor must rest on that cell.
        const int last_column =
            testing::message_first_column + static_cast<int>(test.shown.size()) - 1;
        EXPECT_EQ(testing::screen_text(console, testing::x_line_row, testing::message_first_column,
                                       last_column + 1),
                  test.shown + " ");
        for (int column = testing::message_first_column; column <= last_column; ++column) {
            EXPECT_EQ(console.screen().at(column, testing::x_line_row).attribute, white_on_black);
        }
        EXPECT_EQ(console.screen().cursor_column, last_column + 1);
    }
}

// A display mode that a damaged state file can hold.
constexpr auto neither_mode = static_cast<DisplayMode>(2);

// Rows that change nothing expect the starting values, 7 digits and neither_mode. No row types a
// 7, so an unwanted write can't go unnoticed.
struct DisplayCase {
    const char* name;
    CommandCode prompt;
    std::string keys;
    std::int16_t display_digits;
    DisplayMode display_mode;
};

TEST_F(Prompts, FixAndSciSetTheDigitsAndTheMode) {
    const DisplayCase cases[] = {
        {"FIX 4", FIX, "4", 4, DisplayMode::fix},
        {"SCI 0", SCI, "0", 0, DisplayMode::sci},
        {"FIX Backspace changes nothing", FIX, "\b", 7, neither_mode},
        {"SCI Backspace changes nothing", SCI, "\b", 7, neither_mode},
        {"a letter is passed over", FIX, "q2", 2, DisplayMode::fix},
        {"an operator and Enter are passed over", FIX, "+\r9", 9, DisplayMode::fix},
        {"an extended key's digit code counts", SCI, extended("3"), 3, DisplayMode::sci},
        {"an extended key's other code is passed over", SCI, extended("H") + "5", 5,
         DisplayMode::sci},
    };
    for (const DisplayCase& test : cases) {
        SCOPED_TRACE(test.name);
        dispatch_on({1, 2, 3, 4});
        calc.display_digits = 7;
        calc.display_mode = neither_mode; // so that every write shows
        // Keys that are passed over must also be silent, because run_prompt accepts no beep. In
        // the extended "3" row the 0 code is skipped and the 3 after it is taken as the digit.
        run_prompt(test.prompt, test.keys);
        EXPECT_EQ(calc.display_digits, test.display_digits);
        EXPECT_EQ(calc.display_mode, test.display_mode);
        EXPECT_TRUE(testing::same_stack({1, 2, 3, 4}, calc.stack));
    }
}

// Registers not listed are zero, so {0, 0, 0, 2.5} also requires that the registers other than R3
// stay at 0.
struct StoreCase {
    const char* name;
    std::string keys;
    double x;
    Registers before;
    Registers after;
};

TEST_F(Prompts, StoreWritesTheRegisterAndNothingElse) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const StoreCase cases[] = {
        {"STO 3", "3", 2.5, {}, {0, 0, 0, 2.5}},
        {"STO 0 overwrites", "0", -1, {7}, {-1}},
        {"STO 9", "9", 4, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 4}},
        {"STO + 3", "+3", 4, {0, 0, 0, 10}, {0, 0, 0, 14}},
        {"STO - 3 subtracts X", "-3", 4, {0, 0, 0, 10}, {0, 0, 0, 6}},
        {"STO * 3", "*3", 4, {0, 0, 0, 10}, {0, 0, 0, 40}},
        {"STO / 3 divides the register", "/3", 4, {0, 0, 0, 10}, {0, 0, 0, 2.5}},
        {"STO Backspace", "\b", 4, {0, 0, 0, 10}, {0, 0, 0, 10}},
        {"STO + Backspace", "+\b", 4, {0, 0, 0, 10}, {0, 0, 0, 10}},
        {"first prompt passes over other keys", "a.=3", 4, {}, {0, 0, 0, 4}},
        {"second prompt passes over operators", "+-/3", 4, {0, 0, 0, 10}, {0, 0, 0, 14}},
        {"an extended key's digit code selects", extended("5"), 4, {}, {0, 0, 0, 0, 0, 4}},
        {"a NaN sum is stored", "+3", nan, {0, 0, 0, 10}, {0, 0, 0, nan}},
    };
    for (const StoreCase& test : cases) {
        SCOPED_TRACE(test.name);
        dispatch_on({test.x, 2, 3, 4});
        calc.registers = test.before;
        // In "+-/3" the first prompt takes the +, the second skips - and / and takes 3, so R3
        // becomes 10 + 4 = 14. Backspace at the second prompt drops the chosen operation too.
        run_prompt(STO, test.keys);
        for (int index = 0; index < register_count; ++index) {
            // The NaN row needs same_value, since a NaN never equals itself under ==.
            EXPECT_TRUE(testing::same_value(test.after[index], calc.registers[index]))
                << "R" << index;
        }
        EXPECT_TRUE(testing::same_stack({test.x, 2, 3, 4}, calc.stack));
        EXPECT_TRUE(testing::same_value(test.x, calc.last_x));
        EXPECT_EQ(calc.error_shown, 0);
    }
}

struct RecallCase {
    const char* name;
    std::int16_t recall_lift;
    std::string keys;
    Stack after;
};

// With the lift, {1, 2, 3, 4} becomes {30, 1, 2, 3} and the 4 falls off the top; without it only X
// changes.
TEST_F(Prompts, RecallLiftsOnlyWhenRecallLiftIsSet) {
    const RecallCase cases[] = {
        {"after a command X is pushed up", 1, "3", {30, 1, 2, 3}},
        {"after Enter X is replaced", 0, "3", {30, 2, 3, 4}},
        {"RCL 0", 0, "0", {0, 2, 3, 4}},
        {"Backspace neither lifts nor recalls", 1, "\b", {1, 2, 3, 4}},
        {"other keys are passed over", 1, "x*9", {90, 1, 2, 3}},
    };
    for (const RecallCase& test : cases) {
        SCOPED_TRACE(test.name);
        dispatch_on({1, 2, 3, 4});
        calc.recall_lift = test.recall_lift;
        // Each register holds ten times its index, so the recalled number tells which register was
        // read.
        calc.registers = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
        run_prompt(RCL, test.keys);
        EXPECT_TRUE(testing::same_stack(test.after, calc.stack));
        EXPECT_EQ(calc.registers[3], 30);
    }
}

TEST_F(Prompts, ClearRegistersZeroesThemAndShowsThePanel) {
    dispatch_on({1, 2, 3, 4});
    calc.registers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(perform(CLREGS).reported, std::nullopt);

    EXPECT_EQ(calc.registers, Registers{});
    EXPECT_TRUE(testing::same_stack({1, 2, 3, 4}, calc.stack));
    // CLREGS keeps LASTx from before the cycle.
    EXPECT_EQ(calc.last_x, testing::earlier_last_x);
    // R0 heads the left column of the register panel, R9 ends the right one.
    EXPECT_EQ(testing::screen_text(console, 18, 19, 29), "0.000000000");
    // Columns 55 to 65 are exactly the 11 characters of the number.
    EXPECT_EQ(testing::screen_text(console, 22, 55, 65), "0.000000000");
}

} // namespace
} // namespace rpn
