/*
 * Restarts the shared session, resetting first because that would wipe the pointers set
 * afterwards.
 */
#include "screen/session.h"

namespace rpn {

Session session;

void start_session(Device& device, ReportListener* report_listener) {
    session = Session{};
    session.console.device = &device;
    session.report_listener = report_listener;
}

} // namespace rpn
