// The screen session of one run: the console and what the calculator keeps about its screen,
// made by the program start (or a test) and handed to what draws or reads keys.
#pragma once

#include "console/console.h"
#include "console/window.h"
#include "terminal/device.h"
#include "view/report_listener.h"
#include "view/value_fields.h"

#include <cstdint>
#include <optional>

namespace rpn {

// What a run draws on and how it looks: the console, the main window's scheme and the cursor's
// shape, the screen saved under the window; who hears of the reports; and the drawing of the
// panels' values, which only the panels touch.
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
    // Hears of every error report and refused key; may be null.
    ReportListener* report_listener = nullptr;
    // What the value fields show and what waits to be drawn.
    ValueFields values;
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
