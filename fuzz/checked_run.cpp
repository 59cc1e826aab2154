// The checks run at every key read. The program waits for keys in the entry editor, the
// prompts and the error report; the wait that matters is the one at the start of an entry,
// with the entry line as the console's window and the cursor on its first cell before anything
// is typed. The command cycle reaches it once per command, right after it has drawn the stack
// panel and X, so the state and the screen there show what the last command left, and the
// state at the previous such wait shows what it began with. An error report is recognised by
// its message on the X line while it waits for its key.
#include "fuzz/checked_run.h"

#include "app/program.h"
#include "compute/command_table.h"
#include "compute/errors.h"
#include "console/console.h"
#include "fuzz/screen_fields.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "terminal/scripted_device.h"
#include "view/places.h"
#include "view/session.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>
#include <vector>

namespace rpn::fuzz {

namespace {

// Where error messages stand: inside the X box, over the entry line.
constexpr int message_column = screen_column(message_place);

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

template <std::size_t size>
bool same_bits(const std::array<double, size>& a, const std::array<double, size>& b) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](double x, double y) { return same_bits(x, y); });
}

// X, Y, Z and T with every digit that tells them apart.
std::string describe(const std::array<double, stack_depth>& stack) {
    std::string text;
    for (const double value : stack) {
        std::array<char, 32> buffer{};
        std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
        text += (text.empty() ? "" : " ") + std::string(buffer.data());
    }
    return "[" + text + "]";
}

// The commands after which LASTx holds what it held before them.
bool keeps_last_x(std::int16_t code) {
    return is_command_code(code) && commands[code].rules.last_x == LastX::kept;
}

bool x_line_is_blank(Console& console) {
    const ScreenImage& screen = console.screen();
    for (int column = x_line_first_column; column <= x_line_last_column; ++column) {
        if (screen.at(column, x_line_row).character != ' ') {
            return false;
        }
    }
    return true;
}

// An entry also waits on its first cell when a sign change has taken away the only character
// typed ("-" then "m"): the line is blank then, while at an entry start it shows X.
bool waits_at_entry_start(Console& console) {
    const ConsoleInfo info = console.info();
    return info.window_left == x_line_first_column && info.window_right == x_line_last_column &&
           info.window_top == x_line_row && info.window_bottom == x_line_row &&
           info.cursor_x == 1 && info.cursor_y == 1 && !x_line_is_blank(console);
}

bool shows_error_message(Console& console) {
    const ScreenImage& screen = console.screen();
    return std::any_of(error_messages.begin(), error_messages.end(), [&](std::string_view message) {
        for (std::size_t offset = 0; offset < message.size(); ++offset) {
            const int column = message_column + static_cast<int>(offset);
            if (screen.at(column, x_line_row).character !=
                static_cast<std::uint8_t>(message[offset])) {
                return false;
            }
        }
        return true;
    });
}

// What the checks compare from one entry start to the next.
struct EntryStartState {
    std::array<double, stack_depth> stack;
    std::array<double, register_count> registers;
    double last_x;
    std::int16_t command_code;
    std::int16_t error_shown;
    DisplayMode display_mode;
    std::int16_t display_digits;

    static EntryStartState of(const CalcState& calc) {
        return {calc.stack,       calc.registers,    calc.last_x,        calc.command_code,
                calc.error_shown, calc.display_mode, calc.display_digits};
    }
};

// The keys of the device under it, with the checks before each read.
class CheckingDevice final : public ForwardingDevice {
  public:
    explicit CheckingDevice(Device& keys) : ForwardingDevice(keys) {}

    // The run's console and state, which the checks read at each key read.
    void watch(Console& console, const CalcState& calc) {
        console_ = &console;
        calc_ = &calc;
    }

    std::optional<std::uint8_t> read_key(KeyWait wait) override {
        if (waits_at_entry_start(*console_)) {
            check_entry_start();
        } else if (shows_error_message(*console_)) {
            error_reported_ = true;
        }
        return under().read_key(wait);
    }

    int entry_starts() const { return entry_starts_; }
    // The state at the last entry start: that of the last completed command.
    const StateImage& completed_state() const { return completed_state_; }

  private:
    void check_entry_start();
    void check_command(const EntryStartState& before) const;
    [[noreturn]] void fail_here(const std::string& what) const {
        fail("at entry start " + std::to_string(entry_starts_) + ", after command " +
             std::to_string(calc_->command_code) + ": " + what);
    }

    Console* console_ = nullptr;
    const CalcState* calc_ = nullptr;
    std::optional<EntryStartState> previous_;
    // The display mode of the register panel's last drawing: it is drawn at start, after
    // CLREGS and in the cycle after STO or RCL, not when FIX or SCI change the mode.
    DisplayMode register_panel_mode_ = DisplayMode::fix;
    StateImage completed_state_{};
    bool error_reported_ = false;
    bool command_code_was_valid_ = false;
    int entry_starts_ = 0;
};

void CheckingDevice::check_entry_start() {
    const CalcState& calc = *calc_;
    ++entry_starts_;
    const std::int16_t code = calc.command_code;
    if (!previous_ || code == STO || code == RCL || code == CLREGS) {
        register_panel_mode_ = calc.display_mode;
    }
    if (auto failure = check_number_fields(console_->screen(), calc, register_panel_mode_)) {
        fail_here(*failure);
    }
    if (!same_bits(calc.saved_last_x, calc.last_x)) {
        fail_here("saved_last_x is not LASTx when the entry begins");
    }
    if (previous_) {
        check_command(*previous_);
    }
    // Before the first entry ends the code is the one loaded; after that it is always valid.
    if (is_command_code(code)) {
        command_code_was_valid_ = true;
    }
    previous_ = EntryStartState::of(calc);
    completed_state_ = encode_state(calc);
    error_reported_ = false;
}

void CheckingDevice::check_command(const EntryStartState& before) const {
    const CalcState& calc = *calc_;
    const std::int16_t code = calc.command_code;
    if (!is_command_code(code) && (command_code_was_valid_ || code != before.command_code)) {
        fail_here("command_code out of range");
    }
    if (calc.display_digits != before.display_digits || calc.display_mode != before.display_mode) {
        if (code != FIX && code != SCI) {
            fail_here("the display settings changed without FIX or SCI");
        }
        if (calc.display_digits < 0 || calc.display_digits > 9 ||
            calc.display_mode != (code == SCI ? DisplayMode::sci : DisplayMode::fix)) {
            fail_here("FIX or SCI set display_digits " + std::to_string(calc.display_digits) +
                      ", sci_mode " + std::to_string(stored_display_mode(calc.display_mode)));
        }
    }
    if (!same_bits(calc.registers, before.registers)) {
        const auto changed =
            std::mismatch(calc.registers.begin(), calc.registers.end(), before.registers.begin(),
                          [](double x, double y) { return same_bits(x, y); });
        const bool one_stored =
            code == STO && std::mismatch(
                               std::next(changed.first), calc.registers.end(),
                               std::next(changed.second), [](double x, double y) {
                                   return same_bits(x, y);
                               }).first == calc.registers.end();
        const bool all_cleared =
            code == CLREGS && std::all_of(calc.registers.begin(), calc.registers.end(),
                                          [](double value) { return same_bits(value, 0.0); });
        if (!one_stored && !all_cleared) {
            fail_here("the registers changed other than by STO or CLREGS");
        }
    }
    if ((keeps_last_x(code) || error_reported_) && !same_bits(calc.last_x, before.last_x)) {
        fail_here("LASTx changed");
    }
    if (error_reported_) {
        if (calc.error_shown != 1) {
            fail_here("an error was shown but error_shown is " + std::to_string(calc.error_shown));
        }
        // A failed command is undone by the snapshot; a number entered out of range leaves the
        // stack as the entry found it.
        if (!same_bits(calc.stack, calc.saved_stack) && !same_bits(calc.stack, before.stack)) {
            fail_here("the stack after an error is " + describe(calc.stack) + ", the snapshot " +
                      describe(calc.saved_stack) + ", the stack before " + describe(before.stack));
        }
    } else if (calc.error_shown != before.error_shown && calc.error_shown != 0) {
        fail_here("error_shown set without an error message");
    }
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void expect_state_file_holds(const StateImage& image, const std::string& which) {
    if (read_file(fuzz_state_file_path()) !=
        std::vector<std::uint8_t>(image.begin(), image.end())) {
        fail("the state file " + which);
    }
}

} // namespace

void fail(const std::string& what) {
    std::fprintf(stderr, "rpncalc broke a promise: %s\n", what.c_str());
    std::abort();
}

const std::filesystem::path& fuzz_state_file_path() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("rpncalc-fuzz-" + std::to_string(getpid()) + ".state");
    // Registered after the path is made, so that it runs before the path is destroyed.
    [[maybe_unused]] static const int removal =
        std::atexit([] { std::filesystem::remove(fuzz_state_file_path()); });
    return path;
}

void write_state_file(std::span<const std::uint8_t> bytes) {
    std::ofstream file(fuzz_state_file_path(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
        fail("cannot write the state file " + fuzz_state_file_path().string());
    }
}

void run_checked(std::string_view keys) {
    ScriptedDevice script{std::string(keys)};
    CheckingDevice device(script);
    Session session(device);
    CalcState calc;
    StateFile state_file(fuzz_state_file_path());
    device.watch(session.console, calc);
    const bool ended = run_program(session, calc, state_file, {}).has_value();
    if (device.entry_starts() == 0) {
        fail("no entry start was recognised, so nothing was checked");
    }
    // When the keys run out the program waits with none waiting: its idle save has written the
    // state of the last completed command.
    if (ended) {
        expect_state_file_holds(encode_state(calc), "written at the end does not hold the state");
    } else {
        expect_state_file_holds(device.completed_state(),
                                "does not hold the last completed command's state when the "
                                "keys have run out");
    }
}

} // namespace rpn::fuzz
