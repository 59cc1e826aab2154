// The calculator on a real pseudo-terminal, against the floor program built beside it.
//
//   pty_bench [--runs N] [--show-screen] CALCULATOR FLOOR [FLOOR_WITH_CXX_RUNTIME]
//
// Each run starts a program with forkpty on an 80 x 25 terminal with TERM=xterm-256color and a
// fresh HOME and XDG_STATE_HOME, and measures:
//   - the time from the fork to the first full screen: the output holds the frame's
//     bottom-right corner and then goes quiet; the time is that of the screen's last byte;
//   - for each key of an ordinary key sequence, the time from writing it to the last byte of
//     the answer; for the calculator also the bytes written, against the cells that the key
//     really changed according to a terminal model fed the same output;
//   - the time from Esc to the process's exit, and that the state file was written;
//   - the peak resident memory of the process (wait4's ru_maxrss).
// Runs of the programs alternate, so a slow spell of the machine falls on all of them. It
// prints medians, the differences and ratios to the floor and the targets; the optional third
// program, the floor linked with the shared C++ runtime, is reported beside them without a
// target. The exit status is 1 when a measurement could not be made, not when a target is
// missed.
#include "bench/screen_model.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rpn::bench {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int terminal_columns = 80;
constexpr int terminal_rows = 25;
constexpr const char* terminal_type = "xterm-256color";

// Both programs end their first screen with this corner of their frame.
constexpr std::string_view frame_corner = "\u255d";
// The screen is complete once output has paused this long after the corner.
constexpr auto screen_quiet = milliseconds(10);
// A key's answer is complete once output has paused this long.
constexpr auto key_quiet = milliseconds(20);
// A key that has written nothing after this long is taken to write nothing.
constexpr auto key_answer_timeout = milliseconds(300);
constexpr auto start_timeout = milliseconds(5000);
constexpr auto exit_timeout = milliseconds(5000);

constexpr int default_runs = 20;

// Targets, against the floor.
constexpr double first_screen_ratio_target = 1.2;
constexpr double peak_memory_ratio_target = 1.3;
constexpr double key_latency_excess_target_ms = 0.2;
constexpr double escape_to_exit_excess_target_ms = 3.0;
constexpr std::size_t key_bytes_allowance = 40;
// Against the ideal (ideal_bytes in screen_model.h).
constexpr double first_screen_ideal_ratio_target = 1.05;
constexpr double key_ideal_excess_target = 8;
// A serial line of 9,600 baud, 10 bits a byte.
constexpr double slow_link_bytes_per_second = 960;

// Where the calculator, and the floor with it, keeps its state, below XDG_STATE_HOME.
constexpr const char* state_file_relative_path = "rpncalc/calc.$$$";
constexpr std::uintmax_t state_file_bytes = 132;

struct Key {
    const char* name;
    std::string_view bytes;
};

// Keys a person types in ordinary use: a number with a point, Enter, operators, stack moves,
// a scientific function, a display setting with its digit, a sign change, a cancelled entry.
// Backspace is the DEL byte that xterm sends.
constexpr Key ordinary_keys[] = {
    {"1", "1"},          {"2", "2"}, {".", "."}, {"5", "5"},
    {"Enter", "\r"},     {"3", "3"}, {"+", "+"}, {"4", "4"},
    {"\\ (x<>y)", "\\"}, {"*", "*"}, {"7", "7"}, {"-", "-"},
    {"2", "2"},          {"/", "/"}, {"R", "R"}, {"U", "U"},
    {"s", "s"},          {"l", "l"}, {"x", "x"}, {"m (CHS)", "m"},
    {"f", "f"},          {"4", "4"}, {"9", "9"}, {"Backspace", "\x7f"},
};
constexpr std::size_t ordinary_key_count = std::size(ordinary_keys);

const std::string escape_key = "\x1b";

double elapsed_ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// ru_maxrss of a child keeps the peak of the copy of this launcher that the fork made, from
// before the exec. This is that copy's peak, from a child that ends at once.
long forked_copy_peak_memory_kb() {
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    }
    if (pid == 0) {
        _exit(0);
    }
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

// A fresh directory for one run, removed with everything in it afterwards.
class TemporaryHome {
  public:
    TemporaryHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rpncalc-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory: " +
                                     std::string(std::strerror(errno)));
        }
        path_ = pattern;
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    ~TemporaryHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path state_home() const { return path_ / "state"; }

  private:
    std::filesystem::path path_;
};

struct ReadResult {
    std::string output;
    Clock::time_point last_byte{};
    bool condition_met = false;
};

struct ExitResult {
    Clock::time_point exited{};
    int status = 0;
    long peak_memory_kb = 0;
};

// One program on its own pseudo-terminal. Everything it writes is fed to the model.
class PtyProcess {
  public:
    PtyProcess(const std::string& binary, const TemporaryHome& home)
        : model_(terminal_columns, terminal_rows) {
        // Built before the fork: the child only calls execve.
        std::vector<std::string> environment = {
            "TERM=" + std::string(terminal_type),
            "HOME=" + home.path().string(),
            "XDG_STATE_HOME=" + home.state_home().string(),
            "LANG=C.UTF-8",
            "PATH=/usr/local/bin:/usr/bin:/bin",
        };
        std::vector<char*> environment_pointers;
        for (std::string& entry : environment) {
            environment_pointers.push_back(entry.data());
        }
        environment_pointers.push_back(nullptr);
        std::string program = binary;
        char* arguments[] = {program.data(), nullptr};
        winsize size{};
        size.ws_col = terminal_columns;
        size.ws_row = terminal_rows;

        started_ = Clock::now();
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) {
            throw std::runtime_error("forkpty failed: " + std::string(std::strerror(errno)));
        }
        if (pid_ == 0) {
            execve(program.c_str(), arguments, environment_pointers.data());
            _exit(127);
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        process_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (process_fd_ < 0) {
            throw std::runtime_error("pidfd_open failed: " + std::string(std::strerror(errno)));
        }
    }
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;
    ~PtyProcess() {
        if (!reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(process_fd_);
        close(master_);
    }

    Clock::time_point started() const { return started_; }
    const ScreenModel& model() const { return model_; }

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = write(master_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                throw std::runtime_error("cannot write to the terminal");
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Reads until finished(output so far) holds and then nothing arrives for quiet, or until
    // the timeout passes with finished still false, or the terminal closes.
    template <typename Finished>
    ReadResult read_until_quiet(Finished finished, milliseconds quiet, milliseconds timeout) {
        ReadResult result;
        const Clock::time_point deadline = Clock::now() + timeout;
        for (;;) {
            result.condition_met = finished(result.output);
            const Clock::time_point until =
                result.condition_met ? result.last_byte + quiet : deadline;
            const Clock::time_point now = Clock::now();
            if (now >= until) {
                return result;
            }
            pollfd terminal{master_, POLLIN, 0};
            const int ready = poll_until(&terminal, 1, until - now);
            if (ready == 0) {
                continue;
            }
            const ReadOutcome outcome = read_available(result.output);
            if (outcome == ReadOutcome::closed) {
                result.condition_met = finished(result.output);
                return result;
            }
            if (outcome == ReadOutcome::data) {
                result.last_byte = Clock::now();
            }
        }
    }

    // Reads no faster than bytes_per_second until finished(output so far) holds and a read
    // that could take more finds nothing for quiet; the seconds from the fork to the last
    // byte, or -1 after the timeout.
    template <typename Finished>
    double read_slowly_until(Finished finished, double bytes_per_second, milliseconds quiet,
                             milliseconds timeout) {
        constexpr auto step = milliseconds(5);
        std::string output;
        std::size_t taken = 0;
        Clock::time_point last_byte = started_;
        Clock::time_point idle_since = Clock::now();
        const Clock::time_point deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            const double allowed =
                bytes_per_second * std::chrono::duration<double>(Clock::now() - started_).count() -
                static_cast<double>(taken);
            if (allowed >= 1) {
                char buffer[4096];
                const std::size_t size = std::min(sizeof buffer, static_cast<std::size_t>(allowed));
                const ssize_t count = read(master_, buffer, size);
                if (count > 0) {
                    output.append(buffer, static_cast<std::size_t>(count));
                    taken += static_cast<std::size_t>(count);
                    last_byte = idle_since = Clock::now();
                } else if (finished(output) && Clock::now() - idle_since >= quiet) {
                    return std::chrono::duration<double>(last_byte - started_).count();
                }
            } else {
                idle_since = Clock::now();
            }
            std::this_thread::sleep_for(step);
        }
        return -1;
    }

    // Waits for the process to end, still taking in what it writes, and reaps it.
    ExitResult wait_for_exit() {
        const Clock::time_point deadline = Clock::now() + exit_timeout;
        std::string output;
        bool terminal_open = true;
        for (;;) {
            pollfd watched[] = {{process_fd_, POLLIN, 0},
                                {terminal_open ? master_ : -1, POLLIN, 0}};
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                throw std::runtime_error("the program did not end after Esc");
            }
            poll_until(watched, 2, deadline - now);
            if (watched[1].revents != 0) {
                terminal_open = read_available(output) != ReadOutcome::closed;
            }
            if (watched[0].revents != 0) {
                break;
            }
        }
        ExitResult result;
        rusage usage{};
        if (wait4(pid_, &result.status, 0, &usage) != pid_) {
            throw std::runtime_error("wait4 failed: " + std::string(std::strerror(errno)));
        }
        result.exited = Clock::now();
        reaped_ = true;
        result.peak_memory_kb = usage.ru_maxrss;
        // Whatever the program wrote last is still in the terminal; the model takes it in too.
        while (terminal_open && read_available(output) == ReadOutcome::data) {
        }
        return result;
    }

  private:
    static int poll_until(pollfd* fds, nfds_t count, Clock::duration wait) {
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(wait);
        timespec timeout{};
        timeout.tv_sec = static_cast<time_t>(nanoseconds.count() / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(nanoseconds.count() % 1'000'000'000);
        const int ready = ppoll(fds, count, &timeout, nullptr);
        if (ready < 0 && errno != EINTR) {
            throw std::runtime_error("poll failed: " + std::string(std::strerror(errno)));
        }
        return std::max(ready, 0);
    }

    enum class ReadOutcome { data, nothing_yet, closed };

    // Reads what the terminal holds into output and the model. The terminal is closed once the
    // program (and anything it started) has let go of it.
    ReadOutcome read_available(std::string& output) {
        char buffer[65536];
        const ssize_t count = read(master_, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            return ReadOutcome::nothing_yet;
        }
        if (count <= 0) {
            return ReadOutcome::closed;
        }
        const std::string_view bytes(buffer, static_cast<std::size_t>(count));
        output.append(bytes);
        model_.feed(bytes);
        return ReadOutcome::data;
    }

    ScreenModel model_;
    Clock::time_point started_{};
    pid_t pid_ = -1;
    int master_ = -1;
    int process_fd_ = -1;
    bool reaped_ = false;
};

struct KeyFigures {
    // From writing the key to the answer's last byte; none when nothing was written.
    std::optional<double> latency_ms;
    std::size_t bytes = 0;
    std::size_t glyphs = 0;
    std::size_t ideal = 0;
    ScreenChange change{};
    std::size_t screen_clears = 0;
};

struct RunFigures {
    double first_screen_ms = 0;
    std::size_t first_screen_bytes = 0;
    std::size_t first_screen_ideal = 0;
    std::vector<KeyFigures> keys;
    double escape_to_exit_ms = 0;
    long peak_memory_kb = 0;
    bool state_saved = false;
    std::size_t unknown_sequences = 0;
    std::vector<std::string> unknown_samples;
    std::vector<std::string> screen_rows;
};

struct Program {
    const char* name;
    std::string binary;
};

KeyFigures measure_key(PtyProcess& process, const Key& key) {
    const std::vector<ModelCell> before = process.model().cells();
    const std::size_t glyphs_before = process.model().glyphs_written();
    const std::size_t clears_before = process.model().screen_clears();
    process.send(key.bytes);
    const Clock::time_point sent = Clock::now();
    const ReadResult answer = process.read_until_quiet(
        [](const std::string& output) { return !output.empty(); }, key_quiet, key_answer_timeout);
    KeyFigures figures;
    if (answer.condition_met) {
        figures.latency_ms = elapsed_ms(sent, answer.last_byte);
    }
    figures.bytes = answer.output.size();
    figures.glyphs = process.model().glyphs_written() - glyphs_before;
    figures.change = compare_screens(before, process.model().cells());
    figures.ideal = ideal_bytes(before, process.model().cells(), process.model().columns(),
                                process.model().cursor_column(), process.model().cursor_row());
    figures.screen_clears = process.model().screen_clears() - clears_before;
    return figures;
}

RunFigures run_once(const Program& program) {
    const TemporaryHome home;
    PtyProcess process(program.binary, home);
    RunFigures figures;

    const ReadResult screen = process.read_until_quiet(
        [](const std::string& output) { return output.find(frame_corner) != std::string::npos; },
        screen_quiet, start_timeout);
    if (!screen.condition_met) {
        throw std::runtime_error(std::string(program.name) +
                                 ": no full screen within the time limit");
    }
    figures.first_screen_ms = elapsed_ms(process.started(), screen.last_byte);
    figures.first_screen_bytes = screen.output.size();
    const std::vector<ModelCell> blank(process.model().cells().size());
    figures.first_screen_ideal =
        ideal_bytes(blank, process.model().cells(), process.model().columns(),
                    process.model().cursor_column(), process.model().cursor_row());

    for (const Key& key : ordinary_keys) {
        figures.keys.push_back(measure_key(process, key));
    }
    for (int row = 0; row < process.model().rows(); ++row) {
        figures.screen_rows.push_back(process.model().row_text(row));
    }

    process.send(escape_key);
    const Clock::time_point escape_sent = Clock::now();
    const ExitResult exit = process.wait_for_exit();
    figures.escape_to_exit_ms = elapsed_ms(escape_sent, exit.exited);
    figures.peak_memory_kb = exit.peak_memory_kb;
    if (!WIFEXITED(exit.status) || WEXITSTATUS(exit.status) != 0) {
        throw std::runtime_error(std::string(program.name) + " did not end with status 0");
    }
    std::error_code error;
    const std::uintmax_t state_size =
        std::filesystem::file_size(home.state_home() / state_file_relative_path, error);
    figures.state_saved = !error && state_size == state_file_bytes;
    figures.unknown_sequences = process.model().unknown_sequences();
    figures.unknown_samples = process.model().unknown_samples();
    return figures;
}

// The time from the fork to the first full screen's last byte on a terminal that takes 960
// bytes a second, as a serial line of 9,600 baud: what the user waits for there.
double slow_link_first_screen_s(const Program& program) {
    const TemporaryHome home;
    PtyProcess process(program.binary, home);
    const double seconds = process.read_slowly_until(
        [](const std::string& output) { return output.find(frame_corner) != std::string::npos; },
        slow_link_bytes_per_second, screen_quiet, milliseconds(30000));
    if (seconds < 0) {
        throw std::runtime_error(std::string(program.name) +
                                 ": no full screen through the slow link within the time limit");
    }
    return seconds;
}

template <typename Field> double median_of(const std::vector<RunFigures>& runs, Field field) {
    std::vector<double> values;
    for (const RunFigures& run : runs) {
        values.push_back(static_cast<double>(field(run)));
    }
    return median(values);
}

// The median over every key of every run that was answered, and how many were.
struct LatencyFigures {
    double median_ms = 0;
    std::size_t answered = 0;
    std::size_t sent = 0;
};

LatencyFigures key_latency(const std::vector<RunFigures>& runs) {
    std::vector<double> latencies;
    LatencyFigures figures;
    for (const RunFigures& run : runs) {
        for (const KeyFigures& key : run.keys) {
            ++figures.sent;
            if (key.latency_ms) {
                latencies.push_back(*key.latency_ms);
            }
        }
    }
    figures.answered = latencies.size();
    figures.median_ms = latencies.empty() ? 0 : median(latencies);
    return figures;
}

const char* verdict(bool met) {
    return met ? "met" : "NOT MET";
}

void print_screen(const RunFigures& run) {
    std::printf("\nThe calculator's screen after the key sequence, as the terminal model has "
                "it:\n");
    for (const std::string& row : run.screen_rows) {
        std::printf("|%s|\n", row.c_str());
    }
}

// Per key: the median over the runs of each figure (every run types the same keys from the
// same start, so they agree but for timing).
std::vector<KeyFigures> median_keys(const std::vector<RunFigures>& runs) {
    std::vector<KeyFigures> keys(ordinary_key_count);
    for (std::size_t index = 0; index < ordinary_key_count; ++index) {
        const auto key_median = [&](auto field) {
            return static_cast<std::size_t>(
                median_of(runs, [&](const RunFigures& run) { return field(run.keys[index]); }));
        };
        keys[index].bytes = key_median([](const KeyFigures& key) { return key.bytes; });
        keys[index].glyphs = key_median([](const KeyFigures& key) { return key.glyphs; });
        keys[index].ideal = key_median([](const KeyFigures& key) { return key.ideal; });
        keys[index].change.cells =
            key_median([](const KeyFigures& key) { return key.change.cells; });
        keys[index].change.glyph_bytes =
            key_median([](const KeyFigures& key) { return key.change.glyph_bytes; });
        keys[index].screen_clears =
            key_median([](const KeyFigures& key) { return key.screen_clears; });
    }
    return keys;
}

struct KeyBytesFigures {
    std::size_t within = 0;   // keys within the changed cells' bytes + the allowance
    double median_excess = 0; // the median over the keys of their bytes above the ideal
};

// Prints the per-key table and returns how the keys kept to their bounds.
KeyBytesFigures report_keys(const std::vector<RunFigures>& calculator_runs,
                            double full_screen_bytes) {
    const std::vector<KeyFigures> keys = median_keys(calculator_runs);
    std::printf("\nBytes written per key (median of %zu runs); bound = bytes of the changed "
                "cells' glyphs + %zu:\n",
                calculator_runs.size(), key_bytes_allowance);
    std::printf("  %-12s %7s %7s %8s %9s %7s %7s  %s\n", "key", "bytes", "ideal", "glyphs",
                "changed", "bound", "clears", "within");
    std::size_t within = 0;
    std::size_t total_bytes = 0;
    std::size_t total_bound = 0;
    std::size_t most_bytes = 0;
    std::vector<double> excesses;
    for (std::size_t index = 0; index < ordinary_key_count; ++index) {
        const KeyFigures& key = keys[index];
        const std::size_t bound = key.change.glyph_bytes + key_bytes_allowance;
        const bool ok = key.bytes <= bound && key.screen_clears == 0;
        within += ok ? 1 : 0;
        total_bytes += key.bytes;
        total_bound += bound;
        most_bytes = std::max(most_bytes, key.bytes);
        excesses.push_back(static_cast<double>(key.bytes) - static_cast<double>(key.ideal));
        std::printf("  %-12s %7zu %7zu %8zu %9zu %7zu %7zu  %s\n", ordinary_keys[index].name,
                    key.bytes, key.ideal, key.glyphs, key.change.cells, bound, key.screen_clears,
                    ok ? "yes" : "NO");
    }
    std::printf("  (glyphs: characters the program drew; changed: cells that look different "
                "afterwards; clears: whole-screen erases)\n");
    std::printf("  all keys: %zu bytes against a summed bound of %zu; largest answer %zu bytes, "
                "%.1f%% of the first screen's %.0f bytes\n",
                total_bytes, total_bound, most_bytes, 100.0 * most_bytes / full_screen_bytes,
                full_screen_bytes);
    return {within, median(excesses)};
}

// The floor built to load the shared C++ runtime, as the calculator does when built without
// its static runtime: it tells what that runtime costs. Only reported; the targets are against
// the floor.
void report_reference(const Program& reference, const std::vector<RunFigures>& reference_runs,
                      double screen_calculator, double memory_calculator) {
    const double screen =
        median_of(reference_runs, [](const RunFigures& run) { return run.first_screen_ms; });
    const double memory =
        median_of(reference_runs, [](const RunFigures& run) { return run.peak_memory_kb; });
    std::printf("  reference, %s (no target):\n", reference.name);
    std::printf("    first full screen (ms)      %8.2f   ratio of the calculator %.2f\n", screen,
                screen_calculator / screen);
    std::printf("    peak RSS (kB)               %8.0f   ratio of the calculator %.2f\n", memory,
                memory_calculator / memory);
}

int run_benchmark(int runs, bool show_screen, const Program& calculator, const Program& floor,
                  const std::optional<Program>& reference) {
    std::vector<RunFigures> calculator_runs;
    std::vector<RunFigures> floor_runs;
    std::vector<RunFigures> reference_runs;
    for (int run = 0; run < runs; ++run) {
        floor_runs.push_back(run_once(floor));
        calculator_runs.push_back(run_once(calculator));
        if (reference) {
            reference_runs.push_back(run_once(*reference));
        }
    }
    // The launcher is largest now, with every run's figures kept.
    const long forked_copy_kb = forked_copy_peak_memory_kb();

    std::printf("pty_bench: %d runs of each program on an %dx%d pseudo-terminal, TERM=%s\n", runs,
                terminal_columns, terminal_rows, terminal_type);
    std::printf("  calculator: %s\n  floor:      %s\n", calculator.binary.c_str(),
                floor.binary.c_str());
    if (reference) {
        std::printf("  reference:  %s\n", reference->binary.c_str());
    }

    const std::size_t unknown = calculator_runs.front().unknown_sequences;
    std::printf("  terminal model: %zu sequences it does not interpret in the calculator's "
                "output\n",
                unknown);
    for (const std::string& sample : calculator_runs.front().unknown_samples) {
        std::printf("    %s\n", sample.c_str());
    }
    if (show_screen) {
        print_screen(calculator_runs.front());
    }

    const auto first_screen = [](const RunFigures& run) { return run.first_screen_ms; };
    const auto first_screen_bytes = [](const RunFigures& run) { return run.first_screen_bytes; };
    const auto escape_to_exit = [](const RunFigures& run) { return run.escape_to_exit_ms; };
    const auto peak_memory = [](const RunFigures& run) { return run.peak_memory_kb; };

    const KeyBytesFigures key_bytes =
        report_keys(calculator_runs, median_of(calculator_runs, first_screen_bytes));
    const std::size_t keys_within = key_bytes.within;

    const double screen_calculator = median_of(calculator_runs, first_screen);
    const double screen_floor = median_of(floor_runs, first_screen);
    const double memory_calculator = median_of(calculator_runs, peak_memory);
    const double memory_floor = median_of(floor_runs, peak_memory);
    const LatencyFigures latency_calculator = key_latency(calculator_runs);
    const LatencyFigures latency_floor = key_latency(floor_runs);
    const double exit_calculator = median_of(calculator_runs, escape_to_exit);
    const double exit_floor = median_of(floor_runs, escape_to_exit);
    const auto states_saved = [](const std::vector<RunFigures>& program_runs) {
        return static_cast<std::size_t>(
            std::count_if(program_runs.begin(), program_runs.end(),
                          [](const RunFigures& run) { return run.state_saved; }));
    };
    const bool all_saved = states_saved(calculator_runs) == calculator_runs.size();

    std::printf("\nMedians of %d runs             calculator      floor    ratio  difference   "
                "target\n",
                runs);
    std::printf("  first full screen (ms)        %8.2f   %8.2f   %6.2f  %+9.2f   <= %.1f x floor"
                "     %s\n",
                screen_calculator, screen_floor, screen_calculator / screen_floor,
                screen_calculator - screen_floor, first_screen_ratio_target,
                verdict(screen_calculator <= first_screen_ratio_target * screen_floor));
    const double bytes_calculator = median_of(calculator_runs, first_screen_bytes);
    const double bytes_floor = median_of(floor_runs, first_screen_bytes);
    const double bytes_ideal =
        median_of(calculator_runs, [](const RunFigures& run) { return run.first_screen_ideal; });
    std::printf("  first screen (bytes)          %8.0f   %8.0f   %6.2f  %+9.0f   <= floor"
                "            %s\n",
                bytes_calculator, bytes_floor, bytes_calculator / bytes_floor,
                bytes_calculator - bytes_floor, verdict(bytes_calculator <= bytes_floor));
    std::printf("    against the ideal of %.0f bytes: %.3f x                       <= %.2f x ideal"
                "     %s\n",
                bytes_ideal, bytes_calculator / bytes_ideal, first_screen_ideal_ratio_target,
                verdict(bytes_calculator <= first_screen_ideal_ratio_target * bytes_ideal));
    const double slow_calculator = slow_link_first_screen_s(calculator);
    const double slow_floor = slow_link_first_screen_s(floor);
    std::printf("  first screen at 9,600 baud (s)%8.2f   %8.2f   %6.2f  %+9.2f   <= floor"
                "            %s\n",
                slow_calculator, slow_floor, slow_calculator / slow_floor,
                slow_calculator - slow_floor, verdict(slow_calculator <= slow_floor));
    std::printf("  peak RSS (kB)                 %8.0f   %8.0f   %6.2f  %+9.0f   <= %.1f x floor"
                "     %s\n",
                memory_calculator, memory_floor, memory_calculator / memory_floor,
                memory_calculator - memory_floor, peak_memory_ratio_target,
                verdict(memory_calculator <= peak_memory_ratio_target * memory_floor));
    // A program's figure is its own only while it is above that of the launcher's forked copy.
    const bool memory_masked = forked_copy_kb >= std::min(memory_calculator, memory_floor);
    std::printf("    peak RSS of the launcher's forked copy before the exec: %ld kB, %s\n",
                forked_copy_kb,
                memory_masked ? "NOT below both figures, which may be the copy's"
                              : "below both figures, so they are the programs' own");
    std::printf(
        "  per-key latency (ms)          %8.3f   %8.3f           %+9.3f   <= floor + %.1f ms"
        "  %s\n",
        latency_calculator.median_ms, latency_floor.median_ms,
        latency_calculator.median_ms - latency_floor.median_ms, key_latency_excess_target_ms,
        verdict(latency_calculator.answered == latency_calculator.sent &&
                latency_calculator.median_ms <=
                    latency_floor.median_ms + key_latency_excess_target_ms));
    std::printf("    keys answered: calculator %zu of %zu, floor %zu of %zu\n",
                latency_calculator.answered, latency_calculator.sent, latency_floor.answered,
                latency_floor.sent);
    std::printf(
        "  Esc to exit, saved (ms)       %8.2f   %8.2f           %+9.2f   <= floor + %.0f ms"
        "    %s\n",
        exit_calculator, exit_floor, exit_calculator - exit_floor, escape_to_exit_excess_target_ms,
        verdict(all_saved && exit_calculator <= exit_floor + escape_to_exit_excess_target_ms));
    std::printf("    state file written: calculator in %zu of %zu runs, floor in %zu of %zu\n",
                states_saved(calculator_runs), calculator_runs.size(), states_saved(floor_runs),
                floor_runs.size());
    std::printf("  bytes per key                 %zu of %zu keys within changed-cell bytes + %zu  "
                "%s\n",
                keys_within, ordinary_key_count, key_bytes_allowance,
                verdict(keys_within == ordinary_key_count));
    std::printf("  bytes per key above the ideal %+8.1f at the median of the keys      <= + %.0f"
                "            %s\n",
                key_bytes.median_excess, key_ideal_excess_target,
                verdict(key_bytes.median_excess <= key_ideal_excess_target));
    if (reference) {
        report_reference(*reference, reference_runs, screen_calculator, memory_calculator);
    }
    return 0;
}

} // namespace

} // namespace rpn::bench

int main(int argc, char** argv) {
    int runs = rpn::bench::default_runs;
    bool show_screen = false;
    std::vector<std::string> binaries;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--runs" && index + 1 < argc) {
            runs = std::atoi(argv[++index]);
        } else if (argument == "--show-screen") {
            show_screen = true;
        } else {
            binaries.push_back(argument);
        }
    }
    if (binaries.size() < 2 || binaries.size() > 3 || runs < 1) {
        std::fprintf(stderr,
                     "usage: %s [--runs N] [--show-screen] CALCULATOR FLOOR "
                     "[FLOOR_WITH_CXX_RUNTIME]\n",
                     argv[0]);
        return 2;
    }
    std::optional<rpn::bench::Program> reference;
    if (binaries.size() == 3) {
        reference = rpn::bench::Program{"the floor with the shared C++ runtime", binaries[2]};
    }
    try {
        return rpn::bench::run_benchmark(runs, show_screen, {"calculator", binaries[0]},
                                         {"floor", binaries[1]}, reference);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pty_bench: %s\n", error.what());
        return 1;
    }
}
