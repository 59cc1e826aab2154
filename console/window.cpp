#include "console/window.h"

#include <array>
#include <new>

namespace rpn {

namespace {

struct Tone {
    unsigned frequency_hz;
    unsigned milliseconds;
};

// The two-tone signal of errors and refused keys.
constexpr std::array<Tone, 2> beep_tones{{{1850, 20}, {2350, 15}}};

// The code-page-437 characters of one kind of box.
struct BoxCharacters {
    std::uint8_t top_left;
    std::uint8_t horizontal;
    std::uint8_t top_right;
    std::uint8_t vertical;
    std::uint8_t bottom_left;
    std::uint8_t bottom_right;
};

constexpr BoxCharacters double_lines{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC}; // ╔ ═ ╗ ║ ╚ ╝
constexpr BoxCharacters single_lines{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9}; // ┌ ─ ┐ │ └ ┘

// Writes a corner, width - 2 horizontals and the other corner from the cursor.
void draw_box_line(Console& console, std::uint8_t left_corner, std::uint8_t horizontal,
                   std::uint8_t right_corner, int width) {
    console.put_char(left_corner);
    for (int column = 0; column < width - 2; ++column) {
        console.put_char(horizontal);
    }
    console.put_char(right_corner);
}

// The box must lie inside the window with its bottom-right corner short of the window's last
// cell, or writing that corner scrolls the window. The cursor ends after that corner.
void draw_frame(Console& console, const BoxCharacters& box, int width, int height) {
    const int left = console.cursor_column();
    const int top = console.cursor_row();
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    draw_box_line(console, box.top_left, box.horizontal, box.top_right, width);
    for (int row = top + 1; row < bottom; ++row) {
        console.move_cursor(left, row);
        console.put_char(box.vertical);
        console.move_cursor(right, row);
        console.put_char(box.vertical);
    }
    console.move_cursor(left, bottom);
    draw_box_line(console, box.bottom_left, box.horizontal, box.bottom_right, width);
}

// The cells under the spec's rectangle and the console; none when their memory cannot be had.
std::optional<SavedScreen> save_screen(const Console& console, const WindowSpec& spec) {
    SavedScreen saved{spec.left, spec.top, spec.right, spec.bottom, {}, console.info()};
    try {
        saved.cells.resize(cell_buffer_size(spec.left, spec.top, spec.right, spec.bottom));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    console.copy_screen_to_buffer(spec.left, spec.top, spec.right, spec.bottom, saved.cells);
    return saved;
}

} // namespace

void draw_double_frame(Console& console, int width, int height) {
    draw_frame(console, double_lines, width, height);
}

void draw_single_frame(Console& console, int width, int height) {
    draw_frame(console, single_lines, width, height);
}

// The window's rectangle keeps a one-column margin in frame_bg left and right of the frame;
// the title overwrites the frame's top line from its first horizontal character.
std::optional<SavedScreen> open_framed_window(Console& console, std::string_view title,
                                              const WindowSpec& spec) {
    std::optional<SavedScreen> saved = save_screen(console, spec);
    if (!saved) {
        return std::nullopt;
    }
    console.set_window(spec.left, spec.top, spec.right, spec.bottom);
    console.set_text_background(spec.frame_bg);
    console.clear_window();
    console.move_cursor(2, 1);
    console.set_text_colour(spec.frame_fg);
    draw_double_frame(console, spec.right - spec.left - 1, spec.bottom - spec.top + 1);

    console.move_cursor(3, 1);
    console.set_text_colour(spec.title_fg);
    console.set_text_background(spec.title_bg);
    console.put_string(title);

    set_inner_window(console, spec);
    console.set_text_colour(spec.text_fg);
    console.set_text_background(spec.text_bg);
    console.clear_window();
    return saved;
}

void set_inner_window(Console& console, const WindowSpec& spec) {
    console.set_window(spec.left + 2, spec.top + 1, spec.right - 2, spec.bottom - 1);
}

void close_framed_window(Console& console, const SavedScreen& saved) {
    console.copy_buffer_to_screen(saved.left, saved.top, saved.right, saved.bottom, saved.cells);
    put_back_console(console, saved.console);
}

void put_back_console(Console& console, const ConsoleInfo& info) {
    console.set_window(info.window_left, info.window_top, info.window_right, info.window_bottom);
    console.set_text_attribute(info.attribute);
    console.move_cursor(info.cursor_x, info.cursor_y);
}

// The end line means nothing while the start line hides the cursor.
void hide_cursor(Console& console) {
    console.device().set_cursor_shape(cursor_hidden_bit, 0);
}

void set_cursor_shape(Console& console, std::uint8_t start_line, std::uint8_t end_line) {
    console.device().set_cursor_shape(start_line, end_line);
}

std::uint8_t get_video_mode(Console& console) {
    return console.device().video_mode();
}

WindowSpec monochrome_window_spec(const WindowSpec& spec) {
    return WindowSpec{.frame_fg = 15,
                      .frame_bg = 0,
                      .title_fg = 0,
                      .title_bg = 15, // the background setter shows it as 7
                      .text_fg = 7,
                      .text_bg = 0,
                      .left = spec.left,
                      .top = spec.top,
                      .right = spec.right,
                      .bottom = spec.bottom};
}

// The tone lengths are device waits: the terminal device sleeps, the scripted one counts.
// With keys already waiting the tones sound without them, so that a paste or a burst of
// refused keys is worked through at once instead of a beep's length for each key.
void beep(Console& console) {
    Device& device = console.device();
    const bool keys_waiting = device.keys_waiting();
    for (const Tone& tone : beep_tones) {
        device.sound(tone.frequency_hz);
        if (!keys_waiting) {
            device.wait_ms(tone.milliseconds);
        }
    }
    device.silence();
}

} // namespace rpn
