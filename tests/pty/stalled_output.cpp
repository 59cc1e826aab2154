// A terminal that stops taking output must not keep the calculator from ending: on a
// pseudo-terminal whose reader stops reading, the calculator is made to draw far more than the
// terminal holds, is typed a command meanwhile, and is sent SIGTERM. It must end with status
// 0, with the state saved by its exit routine, the command typed meanwhile in it.
//
//   stalled_output RPNCALC
//
// Waits have generous limits; reaching one is the failure, never the measure.
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto patience = 10s;

int failures = 0;

void check(bool condition, const std::string& what) {
    if (!condition) {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        ++failures;
    }
}

// Reads what the terminal holds until the text shows up, then until the output pauses; false
// at the time limit.
bool read_until(int master, std::string& output, const std::string& text) {
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        if (Clock::now() >= deadline) {
            return false;
        }
        pollfd terminal{master, POLLIN, 0};
        const bool seen = output.find(text) != std::string::npos;
        if (poll(&terminal, 1, 200) <= 0) {
            if (seen) {
                return true;
            }
            continue;
        }
        std::array<char, 65536> buffer{};
        const ssize_t count = read(master, buffer.data(), buffer.size());
        if (count <= 0) {
            return false;
        }
        output.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

void resize(int master, unsigned short columns, unsigned short rows) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    ioctl(master, TIOCSWINSZ, &size);
}

// Waits for the process to end; none at the time limit.
std::optional<int> wait_for_end(pid_t pid, Clock::duration limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

double stored_double(const std::string& state, std::size_t offset) {
    double value = 0;
    std::memcpy(&value, state.data() + offset, sizeof value);
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RPNCALC\n", argv[0]);
        return 2;
    }
    std::string home_pattern =
        (std::filesystem::temp_directory_path() / "rpncalc-stall-XXXXXX").string();
    const std::filesystem::path home = mkdtemp(home_pattern.data());
    const std::filesystem::path state_file = home / "state" / "rpncalc" / "calc.$$$";
    const std::string home_variable = "HOME=" + home.string();
    const std::string state_variable = "XDG_STATE_HOME=" + (home / "state").string();

    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        const char* environment[] = {"TERM=xterm-256color", "LANG=C.UTF-8", home_variable.c_str(),
                                     state_variable.c_str(), nullptr};
        execle(argv[1], argv[1], nullptr, environment);
        _exit(127);
    }
    std::string output;
    check(read_until(master, output, "\u255d"), "the first screen was drawn");
    // 7 Enter; the answer is complete once the output pauses.
    static_cast<void>(write(master, "7\r", 2));
    check(read_until(master, output, ""), "7 Enter was answered");

    // From here on nobody reads: each resize repaints the whole screen, until the terminal
    // holds no more.
    constexpr int repaints = 100;
    for (int count = 0; count < repaints; ++count) {
        resize(master, count % 2 == 0 ? 81 : 80, 25);
        std::this_thread::sleep_for(20ms);
    }
    static_cast<void>(write(master, "4\r", 2));
    std::this_thread::sleep_for(200ms);
    kill(pid, SIGTERM);
    const Clock::time_point signalled = Clock::now();
    std::optional<int> status = wait_for_end(pid, patience);
    if (status) {
        std::printf("ended %.0f ms after SIGTERM\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - signalled).count());
    }
    if (!status) {
        kill(pid, SIGKILL);
        status = wait_for_end(pid, patience);
    }
    check(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
          "SIGTERM ended the calculator with status 0 while its terminal took no output");

    std::ifstream saved(state_file, std::ios::binary);
    const std::string state((std::istreambuf_iterator<char>(saved)), {});
    constexpr std::size_t state_size = 132;
    constexpr std::size_t x_offset = 0;
    constexpr std::size_t z_offset = 16;
    constexpr std::size_t command_offset = 112;
    constexpr unsigned char exit_command_code = 0x24;
    check(state.size() == state_size, "the state file was written");
    if (state.size() == state_size) {
        check(stored_double(state, z_offset) == 7 && stored_double(state, x_offset) == 4,
              "the command typed while the terminal took no output was saved");
        check(static_cast<unsigned char>(state[command_offset]) == exit_command_code,
              "the exit routine saved the state");
    }
    close(master);
    std::filesystem::remove_all(home);
    std::printf("%s\n", failures == 0 ? "stalled output: passed" : "stalled output: FAILED");
    return failures == 0 ? 0 : 1;
}
