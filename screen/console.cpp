/*
 * Keeps a text screen in memory as cells of a character and an attribute, and writes to it through
 * a window whose cursor counts from 1 at the window's top left corner. Output passes through
 * put_char, which either obeys a control byte or stores a glyph, and wraps and scrolls inside the
 * window. The cell changes stay in memory until read_key hands the image to the device, so a
 * caller that draws without then reading a key shows nothing through this code. The state is the
 * session's console, whose device must be set before the bell, console_info or read_key is used.
 */
#include "screen/console.h"

#include "screen/session.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace rpn {

namespace {

// The session's console, the state that every function here works on.
Console& console = session.console;

constexpr std::uint8_t bell_byte = 7;
constexpr std::uint8_t backspace_byte = 8;
constexpr std::uint8_t line_feed_byte = 10;
constexpr std::uint8_t carriage_return_byte = 13;

// Both edges belong to the window, hence the + 1: columns 5 to 14 make a width of 10.
int window_width() {
    return console.window_right - console.window_left + 1;
}
int window_height() {
    return console.window_bottom - console.window_top + 1;
}

bool rectangle_on_screen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= screen_columns && bottom <= screen_rows &&
           left <= right && top <= bottom;
}

// Turns the window position into a screen position. Both count from 1, so one is taken off: with
// window_left 10 and cursor_x 3 the cell is in column 12.
Cell& cell_under_cursor() {
    return console.screen.at(console.window_left + console.cursor_x - 1,
                             console.window_top + console.cursor_y - 1);
}

// Moves every row of the window up by one and blanks the bottom row in the current attribute.
void scroll_window_up() {
    // Going from the top down reads each row before it is overwritten. In a window of one row this
    // loop does nothing and only the blanking below takes place.
    for (int row = console.window_top; row < console.window_bottom; ++row) {
        for (int column = console.window_left; column <= console.window_right; ++column) {
            console.screen.at(column, row) = console.screen.at(column, row + 1);
        }
    }
    for (int column = console.window_left; column <= console.window_right; ++column) {
        console.screen.at(column, console.window_bottom) = Cell{' ', console.attribute};
    }
}

// Keeps the column, so a new line that starts at the left edge needs a carriage return as well.
void line_feed() {
    if (console.cursor_y < window_height()) {
        ++console.cursor_y;
    } else {
        scroll_window_up();
    }
}

void carriage_return() {
    console.cursor_x = 1;
}

// Erases nothing, and stops at column 1 instead of going back to the row above.
void step_back() {
    if (console.cursor_x > 1) {
        --console.cursor_x;
    }
}

void ring_bell() {
    console.device->ring_bell();
}

// Shows the byte under the cursor and advances, wrapping and scrolling at the window's edges.
void show_glyph(std::uint8_t character) {
    cell_under_cursor() = Cell{character, console.attribute};
    if (console.cursor_x < window_width()) {
        ++console.cursor_x;
    } else {
        // The wrap comes at once, not with the next glyph: filling the bottom right cell scrolls
        // the window and moves that glyph up a row.
        carriage_return();
        line_feed();
    }
}

} // namespace

Device& console_device() {
    assert(console.device != nullptr);
    return *console.device;
}

const ScreenImage& console_screen() {
    // The image's own cursor is brought up to date only here, from the window position, so read it
    // through this function.
    console.screen.cursor_column = console.window_left + console.cursor_x - 1;
    console.screen.cursor_row = console.window_top + console.cursor_y - 1;
    return console.screen;
}

void set_window(int left, int top, int right, int bottom) {
    if (!rectangle_on_screen(left, top, right, bottom)) {
        return;
    }
    console.window_left = left;
    console.window_top = top;
    console.window_right = right;
    console.window_bottom = bottom;
    // The old position may lie outside the new window, so the cursor goes to its top left corner.
    // The cells are left as they are.
    console.cursor_x = 1;
    console.cursor_y = 1;
}

// Takes window coordinates. A position outside the window is ignored, not clamped: in a window 10
// wide, column 11 leaves the cursor where it was.
void move_cursor(int column, int row) {
    if (column < 1 || row < 1 || column > window_width() || row > window_height()) {
        return;
    }
    console.cursor_x = column;
    console.cursor_y = row;
}

int cursor_column() {
    return console.cursor_x;
}
int cursor_row() {
    return console.cursor_y;
}

void set_text_colour(int colour) {
    // Keeps the background in bits 4 to 6 and replaces the rest, including bit 7: attribute 0x1E
    // with colour 0x87 becomes 0x97, and a colour without bit 7 clears it.
    console.attribute = static_cast<std::uint8_t>((console.attribute & 0x70) | (colour & 0x8F));
}

// Uses only the low three bits of the colour and keeps bit 7 and the foreground: attribute 0x17
// with colour 12 becomes 0x47.
void set_text_background(int colour) {
    console.attribute =
        static_cast<std::uint8_t>((console.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void set_text_attribute(int attribute) {
    console.attribute = static_cast<std::uint8_t>(attribute);
}

void clear_window() {
    for (int row = console.window_top; row <= console.window_bottom; ++row) {
        for (int column = console.window_left; column <= console.window_right; ++column) {
            console.screen.at(column, row) = Cell{' ', console.attribute};
        }
    }
    console.cursor_x = 1;
    console.cursor_y = 1;
}

void put_char(std::uint8_t character) {
    switch (character) {
    case bell_byte:
        ring_bell();
        break;
    case backspace_byte:
        step_back();
        break;
    case line_feed_byte:
        line_feed();
        break;
    case carriage_return_byte:
        carriage_return();
        break;
    // Other bytes, even control codes such as tab or escape, are stored as glyphs.
    default:
        show_glyph(character);
        break;
    }
}

void put_string(std::string_view text) {
    for (char character : text) {
        put_char(static_cast<std::uint8_t>(character));
    }
}

// Leaves the cursor still, so it can fill the bottom right cell without scrolling the window.
void put_char_in_place(std::uint8_t character) {
    cell_under_cursor() = Cell{character, console.attribute};
}

// The window's edges are screen coordinates, while the cursor is counted within the window.
ConsoleInfo console_info() {
    return ConsoleInfo{
        .window_left = static_cast<std::uint8_t>(console.window_left),
        .window_top = static_cast<std::uint8_t>(console.window_top),
        .window_right = static_cast<std::uint8_t>(console.window_right),
        .window_bottom = static_cast<std::uint8_t>(console.window_bottom),
        .attribute = console.attribute,
        .normal_attribute = normal_attribute,
        .current_mode = console.device->video_mode(),
        .screen_height = screen_rows,
        .screen_width = screen_columns,
        .cursor_x = static_cast<std::uint8_t>(console.cursor_x),
        .cursor_y = static_cast<std::uint8_t>(console.cursor_y),
    };
}

namespace {

// Calls visit(cell, byte pair) for each cell of the rectangle, row by row from the top, with
// the two buffer bytes that hold it; refuses a rectangle off the screen or a short buffer.
template <typename Bytes, typename Visit>
bool for_each_buffered_cell(int left, int top, int right, int bottom, std::span<Bytes> buffer,
                            Visit visit) {
    // Both checks come before the first visit, so a refused call changes neither screen nor
    // buffer. The rectangle is in screen coordinates, regardless of the window; buffer bytes
    // beyond those needed are ignored.
    if (!rectangle_on_screen(left, top, right, bottom) ||
        buffer.size() < cell_buffer_size(left, top, right, bottom)) {
        return false;
    }
    auto bytes = buffer.begin();
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column, bytes += 2) {
            visit(console.screen.at(column, row), bytes[0], bytes[1]);
        }
    }
    return true;
}

} // namespace

bool copy_screen_to_buffer(int left, int top, int right, int bottom,
                           std::span<std::uint8_t> buffer) {
    return for_each_buffered_cell(
        left, top, right, bottom, buffer,
        [](const Cell& cell, std::uint8_t& character, std::uint8_t& attribute) {
            character = cell.character;
            attribute = cell.attribute;
        });
}

bool copy_buffer_to_screen(int left, int top, int right, int bottom,
                           std::span<const std::uint8_t> buffer) {
    return for_each_buffered_cell(left, top, right, bottom, buffer,
                                  [](Cell& cell, std::uint8_t character, std::uint8_t attribute) {
                                      cell = Cell{character, attribute};
                                  });
}

std::uint8_t read_key() {
    console.device->present(console_screen());
    if (console.idle_action != nullptr && !console.device->keys_waiting()) {
        // The slot is emptied before the call, so the action runs once and may register another
        // through run_when_idle. If keys are already waiting, it stays for a later read.
        std::exchange(console.idle_action, nullptr)();
    }
    return console.device->read_key();
}

// There is one slot: a new action replaces one still pending, and null cancels it.
void run_when_idle(void (*action)()) {
    console.idle_action = action;
}

} // namespace rpn
