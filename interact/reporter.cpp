#include "interact/reporter.h"

#include "console/console.h"
#include "console/window.h"
#include "view/places.h"

#include <optional>

namespace rpn {

namespace {

// Yellow, on the black that every reporting place leaves set.
constexpr int message_colour = 14;

// Any key acknowledges the message and is used up by it; an extended key whole. A paste
// acknowledges it too, but none of its keys is used up: they were typed for the stack shown.
bool read_acknowledgement(Console& console) {
    const std::optional<std::uint8_t> key = console.read_key(KeyWait::other);
    if (key == key_extended) {
        return console.read_key(KeyWait::other).has_value();
    }
    console.device().put_back_paste_start();
    return key.has_value();
}

} // namespace

RunGoesOn report_error(Session& session, ErrorKind kind) {
    if (ReportListener* listener = session.report_listener;
        listener != nullptr && listener->error_reported(kind) == RunGoesOn::no) {
        return RunGoesOn::no;
    }
    Console& console = session.console;
    console.set_text_colour(message_colour);
    console.move_cursor(message_place.column, message_place.row);
    console.put_string(error_messages[kind]);
    beep(console);
    hide_cursor(console);
    // The keys pasted after the failed command were meant for the stack it would have left,
    // and the next of them would acknowledge a message that the user never saw.
    console.device().drop_rest_of_paste();
    if (!read_acknowledgement(console)) {
        return RunGoesOn::no;
    }
    show_cursor(session);
    return RunGoesOn::yes;
}

RunGoesOn report_unused_key(Session& session, UnusedKey why, std::uint8_t key) {
    if (ReportListener* listener = session.report_listener;
        listener != nullptr && listener->key_unused(why, key) == RunGoesOn::no) {
        return RunGoesOn::no;
    }
    if (why == UnusedKey::refused) {
        beep(session.console);
    }
    return RunGoesOn::yes;
}

} // namespace rpn
