#include "persist/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace rpn {

namespace {

// How long a write on a descriptor that does not block waits for room: a terminal stopped by
// flow control or on a stalled link must not hold the program.
constexpr int room_wait_ms = 1000;

bool wait_for_room(int fd) {
    pollfd output{fd, POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&output, 1, room_wait_ms);
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && (output.revents & POLLOUT) != 0;
}

} // namespace

std::error_code write_all(int fd, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait_for_room(fd)) {
                continue;
            }
            return std::make_error_code(std::errc::timed_out);
        }
        if (written < 0) {
            return {errno, std::system_category()};
        }
        if (written == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

} // namespace rpn
