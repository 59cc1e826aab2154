// The behaviour lock: what a run of the calculator shows and does, reduced to one hash per run
// so that a checked-in log of hashes pins the program's behaviour, cell for cell, while its
// inside is rebuilt. The corpus and the log live in behaviour_lock.cpp; everything that knows
// the program's own interfaces lives in behaviour_lock_adapter.cpp, which is the one file to
// adapt when those interfaces change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rpn::lock {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int shown_columns = 80;
inline constexpr int shown_rows = 25;

// The screen as the device was last given it: for each cell, row by row from the top, its
// code-page-437 glyph byte and then its attribute byte; the cursor 1-based.
struct ShownScreen {
    std::array<std::uint8_t, shown_columns * shown_rows * 2> cells{};
    int cursor_column = 1;
    int cursor_row = 1;
};

// Everything a run did, in the order it happened, folded into an FNV-1a 64 hash of a canonical
// byte form: each event is a tag byte and its fields at fixed widths, little-endian.
class RunRecord {
  public:
    // A key read: the screen shown right before it and the key byte it returned.
    void key_read(const ShownScreen& screen, std::uint8_t key);
    // A read that found no key left: the screen the run stopped on.
    void keys_ran_out(const ShownScreen& screen);
    void cursor_shape(std::uint8_t start_line, std::uint8_t end_line);
    void bell();
    void tone(unsigned frequency_hz);
    void silence();
    void wait(unsigned milliseconds);
    // The run has returned with its exit status (a run stopped by the end of its keys has none).
    void ended(std::optional<int> exit_status);
    // What a run without a screen wrote on standard output and standard error.
    void printed(std::string_view standard_output, std::string_view standard_error);
    // The state file once the run is over; none when there is no file.
    void state_file(const std::optional<Bytes>& bytes);

    std::uint64_t hash() const { return hash_; }
    std::size_t key_reads() const { return key_reads_; }

  private:
    void add_byte(std::uint8_t byte);
    void add_number(std::uint64_t value, int width);
    void add_bytes(std::string_view bytes);
    void add_screen(const ShownScreen& screen);

    std::uint64_t hash_ = 0xcbf29ce484222325; // the FNV-1a 64 offset basis
    std::size_t key_reads_ = 0;
};

// A run on the full screen, from the program's start.
struct ScreenRun {
    // The bytes the keyboard gives, in order; an extended key is 0 and its scan code.
    std::string keys;
    // 3: colour text; 7: monochrome text.
    std::uint8_t video_mode = 3;
    // The command-line words after the program's name.
    std::vector<std::string> arguments{};
    // The keyboard's shift state (0x40 is Caps Lock).
    std::uint8_t shift_state = 0;
    // The state file the run starts from; none: no file.
    std::optional<Bytes> state_file{};
};

enum class PrintedField { x, stack, last_x, registers, all, screen };

// A run without a screen, `rpncalc -k TEXT` with its options.
struct KeyTextRun {
    std::string text;
    PrintedField print = PrintedField::x;
    bool exact = false;
    bool strict = false;
    bool save = false;
    std::vector<std::string> arguments{};
    std::optional<Bytes> state_file{};
};

// The adapter: each runs the program once, in this process, and tells the record what it saw.
void run_on_screen(const ScreenRun& run, RunRecord& record);
void run_without_screen(const KeyTextRun& run, RunRecord& record);

} // namespace rpn::lock
