/*
 * Turns written bytes into character and attribute cells held in memory, which reach the device
 * only when a key is read. put_char acts on a control byte or stores a cell at the cursor; line
 * feeds, wrapping and scrolling stay inside the current window. The cursor is window-relative and
 * is converted to screen coordinates at each cell access, so the setters refuse positions that
 * would break that conversion. Block copies use screen coordinates and touch neither window nor
 * cursor.
 */
#include "console/console.h"

#include <utility>

namespace rpn {

namespace {

constexpr std::uint8_t bell_byte = 7;
constexpr std::uint8_t backspace_byte = 8;
constexpr std::uint8_t line_feed_byte = 10;
constexpr std::uint8_t carriage_return_byte = 13;

bool rectangle_on_screen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= screen_columns && bottom <= screen_rows &&
           left <= right && top <= bottom;
}

} // namespace

// Moves every row of the window up by one and blanks the bottom row in the current attribute.
void Console::scroll_window_up() {
    // Rows are copied from the top down so that each is read before it is overwritten. In a
    // one-row window this loop does nothing and the row is only blanked.
    for (int row = window_top_; row < window_bottom_; ++row) {
        for (int column = window_left_; column <= window_right_; ++column) {
            screen_.at(column, row) = screen_.at(column, row + 1);
        }
    }
    for (int column = window_left_; column <= window_right_; ++column) {
        screen_.at(column, window_bottom_) = Cell{' ', attribute_};
    }
}

// The column is kept: a new line at the left edge also needs a carriage return.
void Console::line_feed() {
    if (cursor_y_ < window_height()) {
        ++cursor_y_;
    } else {
        scroll_window_up();
    }
}

void Console::step_back() {
    if (cursor_x_ > 1) {
        --cursor_x_;
    }
}

// Shows the byte under the cursor and advances, wrapping and scrolling at the window's edges.
void Console::show_glyph(std::uint8_t character) {
    cell_under_cursor() = Cell{character, attribute_};
    if (cursor_x_ < window_width()) {
        ++cursor_x_;
    } else {
        // The wrap happens at once, not at the next byte, so filling the window's bottom-right
        // cell scrolls it.
        carriage_return();
        line_feed();
    }
}

// Not const, because the cursor's screen position is worked out only here: with window_left_ 4 and
// cursor_x_ 3 the screen column is 4 + 3 - 1 = 6.
const ScreenImage& Console::screen() {
    screen_.cursor_column = window_left_ + cursor_x_ - 1;
    screen_.cursor_row = window_top_ + cursor_y_ - 1;
    return screen_;
}

void Console::set_window(int left, int top, int right, int bottom) {
    if (!rectangle_on_screen(left, top, right, bottom)) {
        return;
    }
    window_left_ = left;
    window_top_ = top;
    window_right_ = right;
    window_bottom_ = bottom;
    cursor_x_ = 1;
    cursor_y_ = 1;
}

void Console::move_cursor(int column, int row) {
    // cell_under_cursor does no range check of its own and relies on this one.
    if (column < 1 || row < 1 || column > window_width() || row > window_height()) {
        return;
    }
    cursor_x_ = column;
    cursor_y_ = row;
}

void Console::set_text_colour(int colour) {
    // Bit 7 comes from the new colour, so a plain colour ends blinking. Attribute 0x1E with colour
    // 7 gives 0x10 | 0x07 = 0x17.
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

void Console::set_text_background(int colour) {
    // Colour 15 is cut to 7, so attribute 0x0F becomes 0x7F; the blink bit is kept.
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::set_text_attribute(int attribute) {
    attribute_ = static_cast<std::uint8_t>(attribute);
}

void Console::clear_window() {
    for (int row = window_top_; row <= window_bottom_; ++row) {
        for (int column = window_left_; column <= window_right_; ++column) {
            screen_.at(column, row) = Cell{' ', attribute_};
        }
    }
    cursor_x_ = 1;
    cursor_y_ = 1;
}

void Console::put_char(std::uint8_t character) {
    switch (character) {
    case bell_byte:
        device_->ring_bell();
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
    default:
        show_glyph(character);
        break;
    }
}

void Console::put_string(std::string_view text) {
    for (char character : text) {
        // Where char is signed, the cast brings bytes from 0x80 up back to 128-255.
        put_char(static_cast<std::uint8_t>(character));
    }
}

void Console::put_char_in_place(std::uint8_t character) {
    cell_under_cursor() = Cell{character, attribute_};
}

ConsoleInfo Console::info() const {
    return ConsoleInfo{
        .window_left = static_cast<std::uint8_t>(window_left_),
        .window_top = static_cast<std::uint8_t>(window_top_),
        .window_right = static_cast<std::uint8_t>(window_right_),
        .window_bottom = static_cast<std::uint8_t>(window_bottom_),
        .attribute = attribute_,
        .normal_attribute = normal_attribute,
        .current_mode = device_->video_mode(),
        .screen_height = screen_rows,
        .screen_width = screen_columns,
        .cursor_x = static_cast<std::uint8_t>(cursor_x_),
        .cursor_y = static_cast<std::uint8_t>(cursor_y_),
    };
}

// Calls visit(cell, byte pair) for each cell of the rectangle, row by row from the top, with
// the two buffer bytes that hold it; refuses a rectangle off the screen or a short buffer.
template <typename Self, typename Bytes, typename Visit>
bool Console::for_each_buffered_cell(Self& self, int left, int top, int right, int bottom,
                                     std::span<Bytes> buffer, Visit visit) {
    // The rectangle must be tested first: cell_buffer_size converts the extents to unsigned, so an
    // inverted one would give a meaningless size.
    if (!rectangle_on_screen(left, top, right, bottom) ||
        buffer.size() < cell_buffer_size(left, top, right, bottom)) {
        return false;
    }
    auto bytes = buffer.begin();
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column, bytes += 2) {
            visit(self.screen_.at(column, row), bytes[0], bytes[1]);
        }
    }
    return true;
}

bool Console::copy_screen_to_buffer(int left, int top, int right, int bottom,
                                    std::span<std::uint8_t> buffer) const {
    // Self is deduced as const Console here and as Console in the opposite copy, so one traversal
    // fixes the byte order for both.
    return for_each_buffered_cell(
        *this, left, top, right, bottom, buffer,
        [](const Cell& cell, std::uint8_t& character, std::uint8_t& attribute) {
            character = cell.character;
            attribute = cell.attribute;
        });
}

bool Console::copy_buffer_to_screen(int left, int top, int right, int bottom,
                                    std::span<const std::uint8_t> buffer) {
    return for_each_buffered_cell(*this, left, top, right, bottom, buffer,
                                  [](Cell& cell, std::uint8_t character, std::uint8_t attribute) {
                                      cell = Cell{character, attribute};
                                  });
}

std::optional<std::uint8_t> Console::read_key(KeyWait wait) {
    // Runs before the present so that whatever it draws is in the image shown.
    if (before_seen_screen_ && device_->next_screen_seen()) {
        before_seen_screen_();
    }
    device_->present(screen());
    if (idle_action_ && !device_->keys_waiting()) {
        // The slot is emptied before the call, so the action runs once and may itself schedule
        // another through run_when_idle without losing it.
        std::exchange(idle_action_, nullptr)();
    }
    return device_->read_key(wait);
}

} // namespace rpn
