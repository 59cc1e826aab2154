// The framed main window, the colour schemes, the cursor shape, the video mode and the beep.
#pragma once

#include "console/console.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rpn {

// Colours (PC palette numbers) and rectangle (1-based screen coordinates) of a framed window.
struct WindowSpec {
    std::int16_t frame_fg; // double frame, panel separators and panel titles
    std::int16_t frame_bg; // the whole window rectangle, frame and separators
    std::int16_t title_fg;
    std::int16_t title_bg;
    std::int16_t text_fg; // text inside the frame
    std::int16_t text_bg;
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};

inline constexpr WindowSpec colour_window_spec{14, 1, 15, 4, 7, 1, 2, 2, 78, 23};

// Scan lines of the visible cursor: 6 and 7 (the bottom of an eight-line cell), or 11 and 12
// in monochrome video mode 7.
inline constexpr std::uint8_t default_cursor_start_line = 6;
inline constexpr std::uint8_t default_cursor_end_line = 7;

// What opening a framed window saved, which closing it puts back.
struct SavedScreen {
    // The window's rectangle, in screen coordinates.
    int left = 1;
    int top = 1;
    int right = 1;
    int bottom = 1;
    std::vector<std::uint8_t> cells; // under the rectangle, in the console's buffer format
    ConsoleInfo console{};           // the console as it was before anything was drawn
};

// Draws a box of double lines, width columns by height rows, whose top-left corner is the
// cursor; the interior is not touched.
void draw_double_frame(Console& console, int width, int height);
// The same with single lines.
void draw_single_frame(Console& console, int width, int height);

// Saves the screen under the spec's rectangle and the console, draws the framed, titled window
// and leaves its inside as the current window. Returns what closing the window takes; none,
// changing nothing, when the memory for the saved cells cannot be had.
std::optional<SavedScreen> open_framed_window(Console& console, std::string_view title,
                                              const WindowSpec& spec);

// Makes the inside of the spec's frame, (left + 2, top + 1, right - 2, bottom - 1), the
// current window.
void set_inner_window(Console& console, const WindowSpec& spec);

// Puts the saved cells back under the window's rectangle, and the console's window, attribute
// and cursor position as they were saved.
void close_framed_window(Console& console, const SavedScreen& saved);

// Makes the window, the attribute and the cursor position of the info the console's again.
void put_back_console(Console& console, const ConsoleInfo& info);

void hide_cursor(Console& console);
void set_cursor_shape(Console& console, std::uint8_t start_line, std::uint8_t end_line);
std::uint8_t get_video_mode(Console& console);

// The monochrome colours in the rectangle of the spec.
WindowSpec monochrome_window_spec(const WindowSpec& spec);

// Video mode 7 is monochrome text, whose character cells are taller: its underline cursor
// sits on lower scan lines.
inline constexpr std::uint8_t monochrome_video_mode = 7;
inline constexpr std::uint8_t monochrome_cursor_start_line = 11;
inline constexpr std::uint8_t monochrome_cursor_end_line = 12;

// The two-tone signal: 1850 Hz for 20 ms, then 2350 Hz for 15 ms.
void beep(Console& console);

} // namespace rpn
