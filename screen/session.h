// The running program's own globals besides the calculator state, in one record, so that one
// reset starts a run afresh: the program start and every test fixture call start_session, and
// a field added here is reset with the others.
#pragma once

#include "compute/report_listener.h"
#include "screen/console.h"
#include "screen/device.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <array>
#include <cstdint>

namespace rpn {

struct Session {
    Console console;
    // The colour scheme of the main window and its rectangle; monochrome at start if asked.
    WindowSpec main_window_spec = colour_window_spec;
    // Scan lines of the visible cursor, lower in monochrome video mode 7.
    std::uint8_t cursor_start_line = default_cursor_start_line;
    std::uint8_t cursor_end_line = default_cursor_end_line;
    // The screen under the main window, filled at start and put back at exit.
    ScreenSave screen_save;
    // What each value field of the panels shows, in the order T, Z, Y, LASTx, R0 to R9.
    std::array<ShownField, value_field_count> shown_fields;
    // Hears of every error report and refused key; may be null.
    ReportListener* report_listener = nullptr;
};

// The one instance, for the whole run.
extern Session session;

// Starts the session afresh on the device, with the listener given.
void start_session(Device& device, ReportListener* report_listener = nullptr);

} // namespace rpn
