#include "interact/reporter.h"

#include "screen/console.h"
#include "screen/panels.h"
#include "screen/session.h"
#include "screen/window.h"

namespace rpn {

namespace {

// Yellow, on the black that every reporting place leaves set.
constexpr int message_colour = 14;

} // namespace

void report_error(ErrorKind kind, const Stack& stack_before) {
    if (ReportListener* listener = session.report_listener) {
        listener->error_reported(kind);
    }
    set_text_colour(message_colour);
    move_cursor(message_place.column, message_place.row);
    put_string(error_messages[kind]);
    beep();
    hide_cursor();
    // Any key acknowledges the message and is used up by it; an extended key whole.
    if (read_key() == key_extended) {
        read_key();
    }
    set_cursor_shape(session.cursor_start_line, session.cursor_end_line);
    calc.stack = stack_before;
    calc.last_x = calc.saved_last_x;
    calc.error_shown = 1;
}

void refuse_key(std::uint8_t key) {
    if (ReportListener* listener = session.report_listener) {
        listener->key_refused(key);
    }
    beep();
}

} // namespace rpn
