#include "compute/errors.h"

#include "model/calc_state.h"
#include "screen/console.h"
#include "screen/window.h"

#include <cmath>

namespace rpn {

namespace {

// The message stands in the X box, over the entry field: column 11, row 8 of the working
// area of the main window, yellow on the black that every reporting place leaves set.
constexpr int message_column = 11;
constexpr int message_row = 8;
constexpr int message_colour = 14;

} // namespace

void report_error(ErrorKind kind) {
    set_text_colour(message_colour);
    move_cursor(message_column, message_row);
    put_string(error_messages[kind]);
    beep();
    hide_cursor();
    // Any key acknowledges the message and is used up by it; an extended key whole.
    if (read_key() == key_extended) {
        read_key();
    }
    set_cursor_shape(cursor_start_line, cursor_end_line);
    restore_snapshot();
    calc.error_shown = 1;
}

std::int16_t check_result(double value) {
    if (!std::isinf(value)) {
        return 0;
    }
    // One report per command: a second infinity of the same command is already undone.
    if (calc.error_shown == 0) {
        report_error(value > 0 ? OVERFLOW : UNDERFLOW);
    }
    return 1;
}

std::int16_t on_math_error(MathError& error) {
    report_error(static_cast<ErrorKind>(error.kind));
    // The failed function hands back the X that the report has just put back.
    error.result = calc.stack[stack_x];
    return 1;
}

} // namespace rpn
