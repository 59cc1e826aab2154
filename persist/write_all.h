// Writing bytes to a file descriptor whole: the state file's saves and the clipboard's sequence
// on the terminal both go through it.
#pragma once

#include <cstddef>
#include <span>
#include <system_error>

namespace rpn {

// Writes all the bytes, going on after short writes and interrupted calls; on a descriptor
// that does not block it waits up to a second at a time for room. Returns the error of the
// write that failed (io_error for one that wrote nothing, timed_out when no room came), empty
// once every byte is written.
std::error_code write_all(int fd, std::span<const std::byte> bytes);

} // namespace rpn
