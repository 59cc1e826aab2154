// A tape is a text of keys that replays its run: typed by "-k --go-on" from the state the
// run started from, each of its lines reaches the state that the run had committed there,
// errors included. Random sessions, on the scripted device as the full screen runs and through
// the run without a screen, each replayed line by line.
#include "app/key_run.h"
#include "app/program.h"
#include "app/tape.h"
#include "compute/command_table.h"
#include "language/key_text.h"
#include "model/keys.h"
#include "persist/state_file.h"
#include "terminal/scripted_device.h"
#include "view/session.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace rpn {
namespace {

constexpr std::size_t header_lines = 4;

// A folder in memory where there is one: each replay saves its state with an fsync.
std::string work_path(const std::string& name) {
    const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : ::testing::TempDir();
    return folder + "rpncalc-tape-" + std::to_string(getpid()) + "-" + name;
}

std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string image_text(const StateImage& image) {
    return std::string(image.begin(), image.end());
}

// Hears of every cycle that the tape hears of, and keeps the state that each committed.
class CommittedStates final : public CycleListener {
  public:
    explicit CommittedStates(CycleListener& tape) : tape_(tape) {}
    void run_started(const CalcState& state) override { tape_.run_started(state); }
    void cycle_completed(const CalcState& state) override {
        tape_.cycle_completed(state);
        images.push_back(image_text(encode_state(state)));
    }
    std::vector<std::string> images;

  private:
    CycleListener& tape_;
};

// A run of the program on the scripted device with a tape, as the full screen runs.
struct ScreenRun {
    std::vector<std::string> lines;  // of the tape, the header's included
    std::vector<std::string> images; // committed by each cycle that completed
};

ScreenRun run_on_screen(const std::string& keys, const std::string& start_path) {
    const std::string tape_path = work_path("screen.tape");
    const std::string state_path = work_path("screen.calc");
    std::remove(tape_path.c_str());
    write_file(state_path, file_text(start_path));
    ScreenRun run;
    {
        ScriptedDevice device(keys);
        Tape tape(tape_path, {"test", state_path});
        TapeRecorder recorder(device, nullptr, tape);
        CommittedStates states(recorder);
        Session session(recorder, &recorder);
        StateFile state_file(state_path, StateFilePlace::named_by_user);
        CalcState state;
        run_program(session, state, state_file, {}, &states);
        run.images = std::move(states.images);
    }
    run.lines = lines_of(file_text(tape_path));
    std::remove(tape_path.c_str());
    std::remove(state_path.c_str());
    return run;
}

// The state file that "-k --go-on --save" leaves, started from the start file.
std::string replayed_state(const std::string& text, const std::string& start_path,
                           const std::string& tape_path = {}) {
    const std::string state_path = work_path("replay.calc");
    write_file(state_path, file_text(start_path));
    StateFile state_file(state_path, StateFilePlace::named_by_user);
    std::optional<Tape> tape;
    if (!tape_path.empty()) {
        tape.emplace(tape_path, TapeRun{"test", state_path});
    }
    Options options;
    options.go_on = true;
    options.save = true;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    run_keys(blocks_of(text), options, state_file, tape ? &*tape : nullptr);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    std::string bytes = file_text(state_path);
    std::remove(state_path.c_str());
    return bytes;
}

// The committed state after each line of the tape: a failed command's line and the line of
// the key that clears its message share the state that their cycle committed. A failed line
// whose message no key cleared has none.
std::vector<std::optional<std::string>> states_by_line(const ScreenRun& run) {
    std::vector<std::optional<std::string>> states;
    std::size_t cycle = 0;
    std::size_t failed_waiting = 0;
    for (std::size_t line = header_lines; line < run.lines.size(); ++line) {
        const bool failed = run.lines[line].ends_with(", undone");
        if (failed) {
            ++failed_waiting;
            continue;
        }
        const std::optional<std::string> image =
            cycle < run.images.size() ? std::optional(run.images[cycle]) : std::nullopt;
        ++cycle;
        for (; failed_waiting > 0; --failed_waiting) {
            states.push_back(image);
        }
        states.push_back(image);
    }
    states.insert(states.end(), failed_waiting, std::nullopt);
    return states;
}

struct Figures {
    std::size_t sessions = 0;
    std::size_t lines = 0;
    std::size_t failed_lines = 0;
    std::size_t differences = 0;
};

// Replays every prefix of the tape's lines and compares the state that it reaches.
void replay_line_by_line(const ScreenRun& run, const std::string& start_path, Figures& figures,
                         const std::string& what) {
    const std::vector<std::optional<std::string>> states = states_by_line(run);
    ASSERT_EQ(states.size() + header_lines, run.lines.size()) << what;
    std::string text;
    for (std::size_t line = 0; line < run.lines.size(); ++line) {
        text += run.lines[line] + "\n";
        if (line < header_lines) {
            continue;
        }
        const std::optional<std::string>& expected = states[line - header_lines];
        ++figures.lines;
        figures.failed_lines += run.lines[line].ends_with(", undone") ? 1 : 0;
        if (!expected) {
            continue;
        }
        if (replayed_state(text, start_path) != *expected) {
            ++figures.differences;
            ADD_FAILURE() << what << "\nthe replay differs after line " << line + 1 << ":\n"
                          << text;
            return;
        }
    }
}

// Random keys with the habits of a user: numbers with points, exponents, sign changes and
// corrections; every command key; prompts answered, cancelled by Backspace, ended by Esc;
// refused keys, extended keys and keys outside ASCII; errors of every kind that come of them.
class SessionMaker {
  public:
    explicit SessionMaker(unsigned seed) : random_(seed) {}

    std::string keys() {
        std::string keys;
        const int actions = pick(3, 30);
        for (int action = 0; action < actions; ++action) {
            add_action(keys);
        }
        if (pick(0, 3) == 0) {
            keys += static_cast<char>(key_escape);
        }
        // A session that stops on a message still has its last line's state committed.
        keys += static_cast<char>(key_backspace);
        return keys;
    }

    CalcState start_state() {
        CalcState state;
        for (double& value : state.stack) {
            value = value_of_any_size();
        }
        state.last_x = value_of_any_size();
        for (double& value : state.registers) {
            value = pick(0, 2) == 0 ? value_of_any_size() : 0.0;
        }
        state.display_mode = pick(0, 1) == 0 ? DisplayMode::fix : DisplayMode::sci;
        state.display_digits = static_cast<std::int16_t>(pick(0, 9));
        state.digit_lift = static_cast<std::int16_t>(pick(0, 1));
        state.recall_lift = static_cast<std::int16_t>(pick(0, 1));
        return state;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  private:
    double value_of_any_size() {
        const double mantissa = std::uniform_real_distribution<double>(-10, 10)(random_);
        return mantissa * std::pow(10.0, pick(-12, 12));
    }

    char digit() { return static_cast<char>('0' + pick(0, 9)); }

    void add_number(std::string& keys) {
        const int digits = pick(1, 12);
        for (int index = 0; index < digits; ++index) {
            keys += pick(0, 8) == 0 ? '.' : digit();
            if (pick(0, 10) == 0) {
                keys += static_cast<char>(key_backspace);
            }
        }
        if (pick(0, 3) == 0) {
            keys += 'm';
        }
        if (pick(0, 3) == 0) {
            keys += 'e';
            const int exponent_digits = pick(0, 4);
            for (int index = 0; index < exponent_digits; ++index) {
                keys += pick(0, 6) == 0 ? 'm' : digit();
            }
            if (pick(0, 5) == 0) {
                keys += static_cast<char>(key_backspace);
            }
        }
    }

    void add_prompt(std::string& keys) {
        static constexpr std::string_view prompt_keys = "fE][";
        keys += prompt_keys[static_cast<std::size_t>(pick(0, 3))];
        if (keys.back() == '[' && pick(0, 1) == 0) {
            keys += "+-*/"[pick(0, 3)];
        }
        switch (pick(0, 9)) {
        case 0:
            keys += static_cast<char>(key_backspace);
            break;
        case 1:
            keys += "q ";
            keys += digit();
            break;
        case 2:
            keys += static_cast<char>(key_escape);
            break;
        default:
            keys += digit();
        }
    }

    void add_odd_key(std::string& keys) {
        static constexpr std::string_view odd_keys[] = {
            "q",  " ", "#", "\x01", "\xe9", std::string_view("\0H", 2), std::string_view("\0;", 2),
            "\t", "<", "~"};
        keys += odd_keys[static_cast<std::size_t>(pick(0, std::size(odd_keys) - 1))];
    }

    void add_action(std::string& keys) {
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2:
            add_number(keys);
            break;
        case 3:
            add_prompt(keys);
            break;
        case 4:
            add_odd_key(keys);
            break;
        default: {
            // Any command key but Esc, which ends the session: the sessions end with it.
            const std::string_view commands(command_keys.data() + 1, command_keys.size() - 2);
            keys += commands[static_cast<std::size_t>(pick(0, commands.size() - 1))];
        }
        }
    }

    std::mt19937 random_;
};

// The words of a text of keys as someone writes them for -k: numbers in their own forms,
// words of keys, named keys, glued or apart.
std::string text_of_words(SessionMaker& maker) {
    static constexpr std::string_view words[] = {
        "2",     "3.5", "-4", ".25", "1e5",  "2e-3",  "12<BS>3", "5m",      "+",      "-",
        "*",     "/",   "s",  "c",   "t",    "S",     "C",       "T",       "x",      "X",
        "i",     "l",   "y",  "g",   "n",    "r",     "p",       "N",       "G",      "E",
        "f4",    "F2",  "]7", "[+3", "[3",   "f<BS>", "<BS>",    "<Enter>", "\\",     "R",
        "U",     "P",   "Z",  "<",   ">",    "{",     "}",       "d",       "D",      "0/",
        "1e999", "q",   "m",  "e",   "3+4*", "f",     "5",       "0",       "1e-400", "!"};
    std::string text;
    const int count = maker.pick(3, 30);
    for (int index = 0; index < count; ++index) {
        text += words[static_cast<std::size_t>(maker.pick(0, std::size(words) - 1))];
        text += maker.pick(0, 5) == 0 ? "\n" : " ";
    }
    // A text that ends inside a prompt stops the run, which then saves nothing.
    text += "<BS>";
    if (maker.pick(0, 2) == 0) {
        text += " <Esc>";
    }
    return text;
}

void print_figures(const char* what, const Figures& figures) {
    std::printf("%s: %zu sessions, %zu lines (%zu of failed commands), %zu differences\n", what,
                figures.sessions, figures.lines, figures.failed_lines, figures.differences);
}

TEST(TapeReplay, EveryLineOfAScreenSessionReplaysToItsState) {
    Figures figures;
    const std::string start_path = work_path("start.calc");
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        SessionMaker maker(seed);
        write_file(start_path, image_text(encode_state(maker.start_state())));
        const std::string keys = maker.keys();
        const ScreenRun run = run_on_screen(keys, start_path);
        ++figures.sessions;
        replay_line_by_line(run, start_path, figures, "seed " + std::to_string(seed));
    }
    std::remove(start_path.c_str());
    print_figures("screen sessions", figures);
    EXPECT_EQ(figures.differences, 0U);
}

// A run without a screen writes the tape that the screen writes for the same keys, and its
// tape replays to the state that it saved.
TEST(TapeReplay, EveryLineOfAKeyRunReplaysToItsState) {
    Figures figures;
    const std::string start_path = work_path("start-k.calc");
    const std::string tape_path = work_path("k.tape");
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        SessionMaker maker(seed);
        write_file(start_path, image_text(encode_state(maker.start_state())));
        const std::string text = text_of_words(maker);
        std::remove(tape_path.c_str());
        const std::string saved = replayed_state(text, start_path, tape_path);
        const std::vector<std::string> key_run_lines = lines_of(file_text(tape_path));
        ++figures.sessions;

        const ScreenRun screen = run_on_screen(keys_of(read_key_text(text)), start_path);
        const std::string what = "seed " + std::to_string(seed) + ", text: " + text;
        // The screen's keys end where the text ends, without the Esc that a run without a
        // screen types for a number under way, nor the key that clears a last message.
        ASSERT_GE(key_run_lines.size(), screen.lines.size()) << what;
        for (std::size_t line = 2; line < screen.lines.size(); ++line) {
            ASSERT_EQ(key_run_lines[line], screen.lines[line]) << what;
        }
        replay_line_by_line(screen, start_path, figures, what);
        std::string whole;
        for (const std::string& line : key_run_lines) {
            whole += line + "\n";
        }
        EXPECT_EQ(replayed_state(whole, start_path), saved) << what;
    }
    std::remove(start_path.c_str());
    std::remove(tape_path.c_str());
    print_figures("runs without a screen", figures);
    EXPECT_EQ(figures.differences, 0U);
}

} // namespace
} // namespace rpn
