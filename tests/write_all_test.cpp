// Writing whole: every byte arrives in order however the kernel splits the writes, and a
// descriptor that takes nothing is an error, not a success.
#include "persist/write_all.h"

#include <array>
#include <csignal>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace rpn {
namespace {

std::span<const std::byte> bytes_of(const std::string& text) {
    return std::as_bytes(std::span(text));
}

// Far more than a pipe holds, so the writer waits for the reader and writes in pieces.
TEST(WriteAll, EveryByteOfALongTextArrivesInOrder) {
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    std::string text(1 << 20, '\0');
    for (std::size_t at = 0; at < text.size(); ++at) {
        text[at] = static_cast<char>(at * 7 % 251);
    }
    std::string received;
    std::thread reader([&] {
        std::array<char, 4096> block{};
        ssize_t count = 0;
        while ((count = ::read(pipe_ends[0], block.data(), block.size())) > 0) {
            received.append(block.data(), static_cast<std::size_t>(count));
        }
    });
    const std::error_code error = write_all(pipe_ends[1], bytes_of(text));
    ::close(pipe_ends[1]);
    reader.join();
    ::close(pipe_ends[0]);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(received, text);
}

TEST(WriteAll, ADescriptorThatTakesNothingIsAnError) {
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    ::close(pipe_ends[0]);
    // The broken pipe is an error of the write, not a signal that ends the tests.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const std::string text = "x";
    const struct {
        const char* name;
        int fd;
        std::errc expected;
    } cases[] = {
        {"a pipe without a reader", pipe_ends[1], std::errc::broken_pipe},
        {"a closed descriptor", -1, std::errc::bad_file_descriptor},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::error_code error = write_all(each.fd, bytes_of(text));
        EXPECT_TRUE(error == each.expected) << error.message();
    }
    std::signal(SIGPIPE, previous);
    ::close(pipe_ends[1]);
}

} // namespace
} // namespace rpn
