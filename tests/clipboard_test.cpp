// The OSC 52 sequence for --copy: the text in base64, padded for every length of its last group.
#include "app/clipboard.h"

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace rpn {
namespace {

TEST(Clipboard, TheSequenceCarriesTheTextInBase64) {
    const struct {
        const char* name;
        std::string_view text;
        std::string base64;
    } cases[] = {
        {"nothing", "", ""},
        {"one byte over a group", "a", "YQ=="},
        {"two bytes over", "ab", "YWI="},
        {"whole groups", "abc", "YWJj"},
        {"a number", "-2.5e-12", "LTIuNWUtMTI="},
        {"every bit of the last digits", "\xFF\xFE\xFD", "//79"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(clipboard_sequence(test.text), "\x1B]52;c;" + test.base64 + "\a");
    }
}

// A place for the terminal's path, removed again at the end.
class TerminalPlace : public ::testing::Test {
  protected:
    void TearDown() override { std::remove(path.c_str()); }
    // What a reader finds: the bytes that come, up to the size, until none come for a while.
    static std::string read_from(int descriptor, std::size_t size, int wait_ms) {
        std::string text;
        std::array<char, 256> bytes{};
        pollfd input{descriptor, POLLIN, 0};
        while (text.size() < size && ::poll(&input, 1, wait_ms) == 1) {
            const ssize_t length = ::read(descriptor, bytes.data(), bytes.size());
            if (length <= 0) {
                break;
            }
            text.append(bytes.data(), static_cast<std::size_t>(length));
        }
        return text;
    }

    const std::string path = ::testing::TempDir() + "rpncalc-tty-" + std::to_string(getpid());
};

// Only a terminal gets the sequence: a file or a pipe in the place of /dev/tty (bound over it)
// gets nothing, and a pipe that nobody reads does not hold the run.
TEST_F(TerminalPlace, OnlyATerminalIsWrittenOn) {
    EXPECT_EQ(copy_to_clipboard("5", path.c_str()), CopyOutcome::no_terminal);

    std::ofstream(path).flush();
    EXPECT_EQ(copy_to_clipboard("5", path.c_str()), CopyOutcome::not_a_terminal);
    EXPECT_EQ(std::ifstream(path).peek(), std::char_traits<char>::eof());
    std::remove(path.c_str());

    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(copy_to_clipboard("5", path.c_str()), CopyOutcome::no_terminal);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(copy_to_clipboard("5", path.c_str()), CopyOutcome::not_a_terminal);
    EXPECT_EQ(read_from(reader, 1, 0), "");
    ::close(reader);

    EXPECT_EQ(copy_to_clipboard("5", "/dev/null"), CopyOutcome::not_a_terminal);
}

TEST_F(TerminalPlace, ATerminalGetsTheSequence) {
    const int controller = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(controller, 0);
    ASSERT_EQ(grantpt(controller), 0);
    ASSERT_EQ(unlockpt(controller), 0);
    const char* terminal = ptsname(controller);
    ASSERT_NE(terminal, nullptr);
    // Raw, so that the terminal hands the bytes on as they were written.
    const int keeper = ::open(terminal, O_RDWR | O_NOCTTY);
    ASSERT_GE(keeper, 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(keeper, &modes), 0);
    cfmakeraw(&modes);
    ASSERT_EQ(tcsetattr(keeper, TCSANOW, &modes), 0);

    EXPECT_EQ(copy_to_clipboard("2.5", terminal), CopyOutcome::copied);
    const std::string sequence = clipboard_sequence("2.5");
    EXPECT_EQ(read_from(controller, sequence.size(), 5000), sequence);
    ::close(keeper);
    ::close(controller);
}

} // namespace
} // namespace rpn
