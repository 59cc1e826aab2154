// The platform under the emulated console: what a device must provide so that the calculator
// can show its screen, read keys, shape the cursor and make sounds. Two devices implement it:
// the terminal device (ncurses) for the full screen, and the scripted device for the run
// without a screen (-k), the tests and the benchmarks. Nothing else talks to a terminal.
#pragma once

#include "model/keys.h"

#include <array>
#include <cstdint>
#include <optional>

namespace rpn {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

// Attribute of a fresh screen: light grey on black.
inline constexpr std::uint8_t normal_attribute = 7;

// One cell of the PC text screen: a code-page-437 character and its attribute byte
// (bits 0-3 foreground, bits 4-6 background, bit 7 blink).
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = normal_attribute;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The emulated screen as it is handed to a device: all cells, row by row from the top,
// and the cursor in 1-based screen coordinates.
struct ScreenImage {
    std::array<Cell, std::size_t{screen_columns} * screen_rows> cells{};
    int cursor_column = 1;
    int cursor_row = 1;

    // The cell at 1-based screen column and row; both must lie on the screen.
    Cell& at(int column, int row) { return cells[index_of(column, row)]; }
    const Cell& at(int column, int row) const { return cells[index_of(column, row)]; }
    static std::size_t index_of(int column, int row) {
        return static_cast<std::size_t>(row - 1) * screen_columns +
               static_cast<std::size_t>(column - 1);
    }
};

// Bit of the keyboard shift state that tells Caps Lock is on.
inline constexpr std::uint8_t caps_lock_bit = 0x40;
// Bit of a cursor start line that hides the cursor.
inline constexpr std::uint8_t cursor_hidden_bit = 0x20;

// What a key is read for, as far as a source whose keys can end needs to know: a new entry
// at the entry line (a run can end there, as its last command left it), the rest of an entry
// under way (Esc would keep its number in X), or anything else (a prompt, the key that
// acknowledges an error).
enum class KeyWait : std::uint8_t { other, new_entry, entry_under_way };

class Device {
  public:
    virtual ~Device() = default;

    // Shows the screen image. The console calls it right before each key read, so a device
    // sends only what changed since the previous call.
    virtual void present(const ScreenImage& screen) = 0;

    // Whether anyone sees the screen that the next present shows: a terminal shows every one;
    // a device that keeps only some of them says no for the others, and what is drawn only for
    // the eye may then wait.
    virtual bool next_screen_seen() { return true; }

    // Waits for one key, read for the wait given, and returns its byte, without echo. A key
    // without a character code is returned as 0, and its scan code is the result of the next
    // call. None once the device's keys have ended (a script that has run out); a terminal's
    // never do.
    virtual std::optional<std::uint8_t> read_key(KeyWait wait) = 0;

    // Whether read_key would return at once: keys typed ahead, or left of a paste or a script.
    // A beep does not hold such keys back, and the program does its idle work (saving its
    // state) only when none are waiting. A device may wait a moment for keys on their way.
    virtual bool keys_waiting() = 0;

    // Drops the keys not yet read of the paste whose key was read last, for a failed command
    // stops a paste there. Keys typed by hand, and pastes after that one, stay. A device
    // without pastes has nothing to drop.
    virtual void drop_rest_of_paste() {}

    // Puts the key read last back, to be read again, when it was the first of a paste: a
    // paste that comes while a message waits for a key clears it and is then typed whole. A
    // device without pastes has none to put back.
    virtual void put_back_paste_start() {}

    // The keyboard's shift state; the calculator uses only caps_lock_bit.
    virtual std::uint8_t shift_state() = 0;

    // The video mode: 3 is 80 x 25 colour text, 7 is 80 x 25 monochrome text.
    virtual std::uint8_t video_mode() = 0;

    // Sets the cursor's start and end scan lines; a start line with cursor_hidden_bit hides
    // the cursor, any other shape shows it.
    virtual void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) = 0;

    // Rings the bell, for the control byte 7 written to the console.
    virtual void ring_bell() = 0;

    // Starts a tone of the given frequency, sounding until silence() is called.
    virtual void sound(unsigned frequency_hz) = 0;

    // Stops the tone started by sound().
    virtual void silence() = 0;

    // Waits the given number of milliseconds without reading keys.
    virtual void wait_ms(unsigned milliseconds) = 0;
};

// Passes every call on to the device under it: the base of a device that watches or changes
// some of the calls, so that every other one, a call added later too, still reaches the device.
class ForwardingDevice : public Device {
  public:
    explicit ForwardingDevice(Device& under) : under_(under) {}

    void present(const ScreenImage& screen) override { under_.present(screen); }
    bool next_screen_seen() override { return under_.next_screen_seen(); }
    std::optional<std::uint8_t> read_key(KeyWait wait) override { return under_.read_key(wait); }
    bool keys_waiting() override { return under_.keys_waiting(); }
    void drop_rest_of_paste() override { under_.drop_rest_of_paste(); }
    void put_back_paste_start() override { under_.put_back_paste_start(); }
    std::uint8_t shift_state() override { return under_.shift_state(); }
    std::uint8_t video_mode() override { return under_.video_mode(); }
    void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) override {
        under_.set_cursor_shape(start_line, end_line);
    }
    void ring_bell() override { under_.ring_bell(); }
    void sound(unsigned frequency_hz) override { under_.sound(frequency_hz); }
    void silence() override { under_.silence(); }
    void wait_ms(unsigned milliseconds) override { under_.wait_ms(milliseconds); }

  protected:
    Device& under() { return under_; }

  private:
    Device& under_;
};

} // namespace rpn
