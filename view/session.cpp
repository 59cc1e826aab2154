#include "view/session.h"

namespace rpn {

void use_monochrome_scheme(Session& session) {
    session.main_window_spec = monochrome_window_spec(session.main_window_spec);
    if (get_video_mode(session.console) == monochrome_video_mode) {
        session.cursor_start_line = monochrome_cursor_start_line;
        session.cursor_end_line = monochrome_cursor_end_line;
    }
}

// Closing the window on the console itself, and then putting the console back, shows exactly
// what the exit routine will leave.
ScreenImage screen_with_main_window_closed(Session& session) {
    if (!session.screen_save) {
        return session.console.screen();
    }
    const Console open_console = session.console;
    close_framed_window(session.console, *session.screen_save);
    const ScreenImage closed = session.console.screen();
    session.console = open_console;
    return closed;
}

void show_cursor(Session& session) {
    set_cursor_shape(session.console, session.cursor_start_line, session.cursor_end_line);
}

} // namespace rpn
