// The screen session of one run: the console and what the calculator keeps about its screen,
// made by the program start (or a test) and handed to what draws or reads keys.
#pragma once

#include "compute/report_listener.h"
#include "console/console.h"
#include "console/window.h"
#include "terminal/device.h"
#include "view/places.h"

#include <array>
#include <cstdint>
#include <optional>

namespace rpn {

// What a value field was last drawn from and the cells it left there, so that drawing it again
// with the same value costs a comparison (the stack panel is shown before every entry): the
// value, the display mode, the window and the attribute it was drawn in, the cells from the
// field's first column to the one after it, and where the cursor was left.
struct ShownField {
    bool drawn = false;
    std::uint64_t value_bits = 0;
    DisplayMode display_mode = DisplayMode::fix;
    int window_left = 0;
    int window_top = 0;
    int window_right = 0;
    int window_bottom = 0;
    std::uint8_t attribute = 0;
    std::array<Cell, value_field_cells + 1> cells{};
    int cursor_column_after = 1;
    int cursor_row_after = 1;
};

// When the panels' values and X on the X line are drawn: at once, or only before a screen that
// the device says is seen (a run without a screen keeps just the one it ends on), each then as
// it was last asked for. The screens seen have the same cells either way.
enum class ValueDrawing : std::uint8_t { at_once, when_seen };

// A value that a place was asked to show while drawing waits for a seen screen, with the
// console's window, attribute and cursor at the time.
struct WantedValue {
    bool waiting = false;
    double value = 0.0;
    DisplayMode display_mode = DisplayMode::fix;
    std::int16_t digits = 0;
    ConsoleInfo console{};
};

struct Session {
    // A fresh session on the device; the listener, if any, hears of every report.
    explicit Session(Device& device, ReportListener* listener = nullptr)
        : console(device), report_listener(listener) {}

    Console console;
    // The colour scheme of the main window and its rectangle; monochrome at start if asked.
    WindowSpec main_window_spec = colour_window_spec;
    // Scan lines of the visible cursor, lower in monochrome video mode 7.
    std::uint8_t cursor_start_line = default_cursor_start_line;
    std::uint8_t cursor_end_line = default_cursor_end_line;
    // The screen under the main window: saved when it opens, put back when it closes at exit;
    // none before and after.
    std::optional<SavedScreen> screen_save;
    // What each value field of the panels shows, in the order T, Z, Y, LASTx, R0 to R9.
    std::array<ShownField, value_field_count> shown_fields;
    // Hears of every error report and refused key; may be null.
    ReportListener* report_listener = nullptr;
    ValueDrawing value_drawing = ValueDrawing::at_once;
    // What waits to be drawn when value_drawing is when_seen: the value fields in the order of
    // shown_fields, and X on the X line.
    std::array<WantedValue, value_field_count> wanted_fields;
    WantedValue wanted_x;
};

// Switches the session's window spec to the monochrome colours and, in video mode 7, its
// cursor lines.
void use_monochrome_scheme(Session& session);

// The screen as closing the session's main window leaves it, the console unchanged: what the
// user's terminal shows while the program is away from it. Once the window is closed (or before
// it opens), the console's screen.
ScreenImage screen_with_main_window_closed(Session& session);

// Shows the cursor with the session's shape.
void show_cursor(Session& session);

} // namespace rpn
