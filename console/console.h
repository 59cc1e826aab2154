// The emulated PC text console: 80 x 25 cells, a current window, a cursor and a current
// attribute, on top of a Device.
//
// Coordinates: screen positions are 1-based columns and rows of the whole screen; window
// positions are 1-based and relative to the current window's top-left cell. The window is
// given in screen coordinates; the cursor is kept relative to it.
#pragma once

#include "terminal/device.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace rpn {

// The console's state as it reports it.
struct ConsoleInfo {
    std::uint8_t window_left; // current window, 1-based screen coordinates
    std::uint8_t window_top;
    std::uint8_t window_right;
    std::uint8_t window_bottom;
    std::uint8_t attribute;        // current text attribute
    std::uint8_t normal_attribute; // attribute at console start
    std::uint8_t current_mode;     // video mode
    std::uint8_t screen_height;
    std::uint8_t screen_width;
    std::uint8_t cursor_x; // 1-based, window-relative
    std::uint8_t cursor_y;
};

// The console's whole state and its services; a fresh one has every cell a blank in the normal
// attribute, the whole screen as the window and the cursor on its first cell. The window is
// kept in screen coordinates, the cursor relative to the window.
class Console {
  public:
    explicit Console(Device& device) : device_(&device) {}

    Device& device() const { return *device_; }

    // The emulated screen, as the next key read will present it.
    const ScreenImage& screen();

    // Makes the rectangle the current window and puts the cursor on its first cell; a
    // rectangle off the screen or inverted is ignored.
    void set_window(int left, int top, int right, int bottom);

    // Moves the cursor to a window position; a position outside the window is ignored.
    void move_cursor(int column, int row);

    // The cursor's window position.
    int cursor_column() const { return cursor_x_; }
    int cursor_row() const { return cursor_y_; }

    // Sets the foreground (0-15, bit 7 blink) and keeps the background.
    void set_text_colour(int colour);
    // Sets the background from the low three bits of the colour and keeps the rest.
    void set_text_background(int colour);
    // Sets the whole attribute byte.
    void set_text_attribute(int attribute);

    // Fills the window with blanks in the current attribute; the cursor goes to its first
    // cell.
    void clear_window();

    // Writes one byte at the cursor in the current attribute: 7 rings the bell, 8 moves one
    // column left (not past the first), 10 moves one row down, 13 moves to the first column;
    // any other byte is shown and the cursor advances, wrapping past the right edge and
    // scrolling the window up one row past the bottom.
    void put_char(std::uint8_t character);

    // Writes each byte of the text as put_char does.
    void put_string(std::string_view text);

    // Writes one byte's glyph at the cursor in the current attribute without moving the
    // cursor, so that a window's last cell can be filled without scrolling it.
    void put_char_in_place(std::uint8_t character);

    // The console's state.
    ConsoleInfo info() const;

    // The current window, in screen coordinates, and the current attribute.
    int window_left() const { return window_left_; }
    int window_top() const { return window_top_; }
    int window_right() const { return window_right_; }
    int window_bottom() const { return window_bottom_; }
    std::uint8_t attribute() const { return attribute_; }

    // The cell at a position of the current window; the position must lie in it.
    const Cell& cell_at(int column, int row) const {
        return screen_.at(window_left_ + column - 1, window_top_ + row - 1);
    }

    // Copies the rectangle, in screen coordinates whatever the window, into the buffer, row by
    // row from the top. Returns false, copying nothing, when the rectangle is not on the
    // screen or the buffer is too small.
    bool copy_screen_to_buffer(int left, int top, int right, int bottom,
                               std::span<std::uint8_t> buffer) const;

    // Copies a buffer made by copy_screen_to_buffer back to the rectangle.
    bool copy_buffer_to_screen(int left, int top, int right, int bottom,
                               std::span<const std::uint8_t> buffer);

    // Presents the screen to the device and waits for one key read for the wait given (see
    // Device::read_key); none when the device's keys have ended.
    std::optional<std::uint8_t> read_key(KeyWait wait);

    // Has the first read_key from now on at which no key is waiting run the action, once the
    // screen is presented; a later call replaces an action that has not run yet. Work that
    // may take a while (a save to the disk) thus never delays what a key shows, nor the keys
    // of a paste.
    void run_when_idle(std::function<void()> action) { idle_action_ = std::move(action); }

    // Has the action run right before each present of a screen that the device says is seen,
    // so that drawing which only the eye needs can wait for such a screen; none by default.
    void before_seen_screens(std::function<void()> action) {
        before_seen_screen_ = std::move(action);
    }

  private:
    int window_width() const { return window_right_ - window_left_ + 1; }
    int window_height() const { return window_bottom_ - window_top_ + 1; }
    Cell& cell_under_cursor() {
        return screen_.at(window_left_ + cursor_x_ - 1, window_top_ + cursor_y_ - 1);
    }
    // Rare beside the writing of a cell, and kept out of its way.
    [[gnu::cold]] void scroll_window_up();
    void line_feed();
    void carriage_return() { cursor_x_ = 1; }
    void step_back();
    void show_glyph(std::uint8_t character);
    template <typename Self, typename Bytes, typename Visit>
    static bool for_each_buffered_cell(Self& self, int left, int top, int right, int bottom,
                                       std::span<Bytes> buffer, Visit visit);

    Device* device_;
    ScreenImage screen_;
    int window_left_ = 1;
    int window_top_ = 1;
    int window_right_ = screen_columns;
    int window_bottom_ = screen_rows;
    int cursor_x_ = 1;
    int cursor_y_ = 1;
    std::uint8_t attribute_ = normal_attribute;
    std::function<void()> idle_action_;
    std::function<void()> before_seen_screen_;
};

// Bytes of a cell buffer for a rectangle: two per cell, character then attribute.
constexpr std::size_t cell_buffer_size(int left, int top, int right, int bottom) {
    return static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1) *
           2;
}

} // namespace rpn
