// Damaged state files: whatever the file holds, the program starts, shows every number within
// its field, and the keys typed afterwards work.
#include "console/console.h"
#include "fuzz/screen_fields.h"
#include "model/calc_state.h"
#include "model/commands.h"
#include "persist/state_file.h"
#include "tests/harness.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace rpn {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Offsets of the blocks of the file.
constexpr std::size_t registers_offset = 32;
constexpr std::size_t flags_offset = 112;
constexpr std::size_t last_x_offset = 122;
constexpr std::size_t display_digits_offset = 130;

// A state as a run leaves it, with a value in every double that shows as a long text.
CalcState lived_in_state() {
    CalcState state;
    state.stack = {-1.5e231, -1000000000.0, 99999.99999999, -0.0};
    state.registers = {1, -2e-300, 3.5, 1e10, -5, 6e100, 7, -8.25, 1e-10, -1e100};
    state.command_code = 36;
    state.digit_lift = 1;
    state.last_x = -123456789.5;
    return state;
}

Bytes image_of(const CalcState& state) {
    const StateImage image = encode_state(state);
    return Bytes(image.begin(), image.end());
}

Bytes first_bytes(std::size_t count) {
    Bytes bytes = image_of(lived_in_state());
    bytes.resize(count);
    return bytes;
}

// Every double of the state set to the value.
Bytes every_double(double value) {
    CalcState state = lived_in_state();
    state.stack.fill(value);
    state.registers.fill(value);
    state.last_x = value;
    return image_of(state);
}

Bytes with_integers(std::int16_t command_code, std::int16_t error_shown, std::int16_t digit_lift,
                    std::int16_t recall_lift, std::int16_t sci_mode, std::int16_t display_digits) {
    CalcState state = lived_in_state();
    state.command_code = command_code;
    state.error_shown = error_shown;
    state.digit_lift = digit_lift;
    state.recall_lift = recall_lift;
    state.display_mode = static_cast<DisplayMode>(sci_mode);
    state.display_digits = display_digits;
    return image_of(state);
}

// The whole program from its start on the keys, with the file as its state file; it stops
// where the keys run out.
testing::RunOptions from_file(const Bytes& file) {
    return testing::RunOptions{.state_file_bytes = file};
}

void expect_numbers_in_their_fields(const testing::ScriptedRun& run,
                                    DisplayMode register_panel_mode) {
    if (auto failure =
            fuzz::check_number_fields(run.console.screen(), run.calc, register_panel_mode)) {
        ADD_FAILURE() << *failure;
    }
}

struct DamagedFile {
    const char* name;
    Bytes bytes;
};

std::vector<DamagedFile> damaged_files() {
    Bytes long_file = image_of(lived_in_state());
    long_file.resize(state_file_size + 68, 0xFF);
    return {
        {"empty", {}},
        {"one byte", first_bytes(1)},
        {"cut inside X", first_bytes(5)},
        {"cut inside Z", first_bytes(20)},
        {"the stack only", first_bytes(registers_offset)},
        {"cut inside the registers", first_bytes(60)},
        {"stack and registers", first_bytes(flags_offset)},
        {"cut inside command_code", first_bytes(flags_offset + 1)},
        {"cut inside the flags", first_bytes(117)},
        {"no LASTx", first_bytes(last_x_offset)},
        {"cut inside LASTx", first_bytes(125)},
        {"no display_digits", first_bytes(display_digits_offset)},
        {"cut inside display_digits", first_bytes(display_digits_offset + 1)},
        {"longer than a state file", long_file},
        {"NaN in every double", every_double(nan)},
        {"negative NaN in every double", every_double(-nan)},
        {"plus infinity in every double", every_double(infinity)},
        {"minus infinity in every double", every_double(-infinity)},
        {"most negative double in every double", every_double(-std::numeric_limits<double>::max())},
        {"smallest subnormal in every double",
         every_double(std::numeric_limits<double>::denorm_min())},
        {"flags out of range", with_integers(36, 7, -1, 300, 2, 9)},
        {"sci_mode -32768", with_integers(36, 0, 1, 1, -32768, 9)},
        {"display_digits -32768", with_integers(36, 0, 1, 1, 0, -32768)},
        {"display_digits 10", with_integers(36, 0, 1, 1, 0, 10)},
        {"display_digits 41", with_integers(36, 0, 1, 1, 0, 41)},
        {"display_digits 41 in SCI", with_integers(36, 0, 1, 1, 1, 41)},
        {"display_digits 32767", with_integers(36, 0, 1, 1, 0, 32767)},
        {"display_digits 32767 in SCI", with_integers(36, 0, 1, 1, 1, 32767)},
        {"command_code 30000", with_integers(30000, 0, 1, 1, 0, 9)},
        {"command_code -1", with_integers(-1, 1, 0, 0, 0, 9)},
        {"command_code of STO, registers redrawn", with_integers(30, 0, 1, 1, 1, 9)},
        {"every integer -1", with_integers(-1, -1, -1, -1, -1, -1)},
    };
}

// The start shows the loaded values; then 2 Enter 3 + computes whatever the lift flags say,
// and FIX 2 mends the digit count.
TEST(DamagedStateFile, ProgramStartsWithEveryNumberInItsFieldAndKeysWork) {
    for (const DamagedFile& file : damaged_files()) {
        SCOPED_TRACE(file.name);
        DisplayMode loaded_mode = DisplayMode::fix;
        {
            const testing::ScriptedRun start("", from_file(file.bytes));
            EXPECT_FALSE(start.ended);
            loaded_mode = start.calc.display_mode;
            expect_numbers_in_their_fields(start, loaded_mode);
        }
        const testing::ScriptedRun run("2\r3+f2", from_file(file.bytes));
        EXPECT_FALSE(run.ended);
        EXPECT_EQ(run.calc.stack[stack_x], 5);
        EXPECT_EQ(run.calc.command_code, FIX);
        EXPECT_EQ(run.calc.display_digits, 2);
        EXPECT_EQ(run.calc.display_mode, DisplayMode::fix);
        // The register panel has not been drawn since the start, so it is in the loaded mode.
        expect_numbers_in_their_fields(run, loaded_mode);
    }
}

} // namespace
} // namespace rpn
