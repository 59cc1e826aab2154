// The behaviour lock: a fixed corpus of runs whose every screen at a key read (each cell's glyph
// and attribute, the cursor), cursor shape, bell, tone, silence, wait, key consumed, exit status,
// printed text and final state file bytes are hashed, one line per run, into
// tests/behaviour_lock.log. The test fails when a fresh run's hashes differ from the log's.
//
// A deliberate change of behaviour updates the log, and the log's diff goes into review:
//
//     build/tests/behaviour_lock --update tests/behaviour_lock.log
//
// The key streams come from std::mt19937 with fixed seeds, whose output the standard fixes;
// ranges are taken by remainder, since the standard distributions differ between libraries.
#include "tests/behaviour_lock.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <variant>

namespace rpn::lock {

namespace {

// Event tags of the canonical form.
enum Tag : std::uint8_t {
    key_read_tag = 'K',
    keys_ran_out_tag = 'O',
    cursor_shape_tag = 'C',
    bell_tag = 'B',
    tone_tag = 'T',
    silence_tag = 'S',
    wait_tag = 'W',
    ended_tag = 'E',
    printed_tag = 'P',
    state_file_tag = 'F',
};

} // namespace

void RunRecord::add_byte(std::uint8_t byte) {
    constexpr std::uint64_t fnv_prime = 0x100000001b3;
    hash_ = (hash_ ^ byte) * fnv_prime;
}

void RunRecord::add_number(std::uint64_t value, int width) {
    for (int byte = 0; byte < width; ++byte) {
        add_byte(static_cast<std::uint8_t>(value >> (8 * byte)));
    }
}

// Length first, so that two texts cannot run into each other.
void RunRecord::add_bytes(std::string_view bytes) {
    add_number(bytes.size(), 4);
    for (const char byte : bytes) {
        add_byte(static_cast<std::uint8_t>(byte));
    }
}

void RunRecord::add_screen(const ShownScreen& screen) {
    for (const std::uint8_t byte : screen.cells) {
        add_byte(byte);
    }
    add_number(static_cast<std::uint64_t>(screen.cursor_column), 1);
    add_number(static_cast<std::uint64_t>(screen.cursor_row), 1);
}

void RunRecord::key_read(const ShownScreen& screen, std::uint8_t key) {
    ++key_reads_;
    add_byte(key_read_tag);
    add_screen(screen);
    add_byte(key);
}

void RunRecord::keys_ran_out(const ShownScreen& screen) {
    add_byte(keys_ran_out_tag);
    add_screen(screen);
}

void RunRecord::cursor_shape(std::uint8_t start_line, std::uint8_t end_line) {
    add_byte(cursor_shape_tag);
    add_byte(start_line);
    add_byte(end_line);
}

void RunRecord::bell() {
    add_byte(bell_tag);
}

void RunRecord::tone(unsigned frequency_hz) {
    add_byte(tone_tag);
    add_number(frequency_hz, 4);
}

void RunRecord::silence() {
    add_byte(silence_tag);
}

void RunRecord::wait(unsigned milliseconds) {
    add_byte(wait_tag);
    add_number(milliseconds, 4);
}

void RunRecord::ended(std::optional<int> exit_status) {
    add_byte(ended_tag);
    add_byte(exit_status ? 1 : 0);
    add_number(static_cast<std::uint64_t>(exit_status.value_or(0)), 4);
}

void RunRecord::printed(std::string_view standard_output, std::string_view standard_error) {
    add_byte(printed_tag);
    add_bytes(standard_output);
    add_bytes(standard_error);
}

void RunRecord::state_file(const std::optional<Bytes>& bytes) {
    add_byte(state_file_tag);
    add_byte(bytes ? 1 : 0);
    if (bytes) {
        add_bytes({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    }
}

namespace {

constexpr std::string_view digits = "0123456789";
constexpr std::string_view command_keys = "+-*/sctSCTmxXildDygnprGNFfE[]RUPZ<>{}\\";
// Bytes that no command or entry takes: each beeps on the entry line.
constexpr std::string_view refused_keys = "qaz#? \t\x01\x7f\x80\xb0\xff";
// Second codes of extended keys: arrows, Home, End, Insert, Delete, F1, and codes that equal a
// digit, an operator, Enter or Backspace, which a prompt takes as that key.
constexpr std::string_view scan_codes = "\x48\x50\x4b\x4d\x47\x4f\x52\x53\x3b\x35\x2b\x0d\x08";

// Keys drawn from a weighted alphabet: mostly numbers being typed and command keys, then the
// prompts with their operands, the keys that beep, extended keys, and rarely Esc. Editing
// streams weigh the keys that edit a number instead: digits up to a full field, points, signs,
// exponents and Backspace, in runs that take a text back to nothing.
class KeyStream {
  public:
    explicit KeyStream(std::uint32_t seed) : random_(seed) {}

    std::string keys(int tokens) {
        std::string keys;
        for (int token = 0; token < tokens; ++token) {
            add_token(keys);
        }
        return keys;
    }

    std::string editing_keys(int tokens) {
        std::string keys;
        for (int token = 0; token < tokens; ++token) {
            add_editing_token(keys);
        }
        return keys;
    }

    // Words of editing tokens in the text form of keys, separated by blanks; a token with a key
    // that may fail a command, or that the text form cannot write as itself, is left out.
    std::string editing_text(int words);

  private:
    std::uint32_t below(std::size_t count) { return static_cast<std::uint32_t>(random_() % count); }
    char pick(std::string_view from) { return from[below(from.size())]; }
    void add_digits(std::string& keys, std::uint32_t count) {
        for (std::uint32_t digit = 0; digit < count; ++digit) {
            keys += pick(digits);
        }
    }
    void add_token(std::string& keys);
    void add_editing_token(std::string& keys);
    void add_sign_and_erase(std::string& keys);
    void add_prompt(std::string& keys);

    std::mt19937 random_;
};

void KeyStream::add_prompt(std::string& keys) {
    const char command = pick("fE[]");
    keys += command;
    if (below(8) == 0) {
        keys += pick("q\x7f"); // passed over silently
    }
    if (command == '[' && below(2) == 0) {
        keys += pick("+-*/");
    }
    // Backspace leaves the prompt, Esc ends the program.
    const std::uint32_t leave = below(100);
    keys += leave == 0 ? '\x1b' : leave < 10 ? '\b' : pick(digits);
}

// Weights per ten thousand.
void KeyStream::add_token(std::string& keys) {
    const std::uint32_t draw = below(10000);
    if (draw < 2800) {
        keys += pick(digits);
    } else if (draw < 4000) {
        keys += pick(".em");
    } else if (draw < 4500) {
        keys += '\b';
    } else if (draw < 5300) {
        keys += '\r';
    } else if (draw < 8300) {
        keys += pick(command_keys);
    } else if (draw < 9300) {
        add_prompt(keys);
    } else if (draw < 9600) {
        keys += '\0';
        keys += pick(scan_codes);
    } else if (draw < 9998) {
        keys += pick(refused_keys);
    } else {
        keys += '\x1b';
    }
}

// Weights per ten thousand.
void KeyStream::add_editing_token(std::string& keys) {
    const std::uint32_t draw = below(10000);
    if (draw < 3000) {
        keys += pick(digits);
    } else if (draw < 3600) {
        add_digits(keys, 9 + below(6)); // up to three past a full mantissa
    } else if (draw < 4100) {
        // Up to two digits past a full exponent, which stays inside the double's range.
        keys += 'e';
        keys += pick("012");
        add_digits(keys, 1 + below(4));
    } else if (draw < 5600) {
        keys += pick(".me");
    } else if (draw < 6600) {
        keys += '\b';
    } else if (draw < 8100) {
        add_sign_and_erase(keys);
    } else if (draw < 8700) {
        keys += '\r';
    } else if (draw < 9500) {
        keys += pick(command_keys);
    } else if (draw < 9800) {
        add_prompt(keys);
    } else if (draw < 9900) {
        keys += '\0';
        keys += pick(scan_codes);
    } else {
        keys += pick(refused_keys);
    }
}

// A character typed, then signs and Backspaces in any order: the runs that take an entry's text
// back to nothing without cancelling it, or cancel it, or erase into the text before.
void KeyStream::add_sign_and_erase(std::string& keys) {
    keys += pick(".0123456789");
    for (std::uint32_t edit = below(5); edit < 6; ++edit) {
        keys += pick("mm\b");
    }
}

// The keys of editing texts without a screen: those of numbers, the commands that cannot fail
// on them (any error ends such a run), prompts, and a few refused keys.
constexpr std::string_view text_keys = "0123456789.me+-\\RUlfE[]qz";

// The keys in the text form, or none where one of them is not a text key.
std::optional<std::string> spelt(std::string_view keys) {
    std::string text;
    for (const char key : keys) {
        if (key == '\b') {
            text += "<BS>";
        } else if (key == '\r') {
            text += "<Enter>";
        } else if (key == '\x1b') {
            text += "<Esc>";
        } else if (text_keys.find(key) != std::string_view::npos) {
            text += key;
        } else {
            return std::nullopt;
        }
    }
    return text;
}

std::string KeyStream::editing_text(int words) {
    std::string text;
    for (int word = 0; word < words; ++word) {
        text += below(8) == 0 ? '\n' : ' ';
        for (std::uint32_t token = below(4); token < 4; ++token) {
            std::string keys;
            add_editing_token(keys);
            text += spelt(keys).value_or("");
        }
    }
    return text;
}

// The stored fields in the state file's layout: 132 bytes, little-endian, doubles as their
// IEEE 754 bits, flags as 16-bit integers.
struct StoredFields {
    std::array<double, 4> stack{};
    std::array<double, 10> registers{};
    std::int16_t command_code = 0;
    std::int16_t error_shown = 0;
    std::int16_t digit_lift = 0;
    std::int16_t recall_lift = 1;
    std::int16_t sci_mode = 0;
    double last_x = 0;
    std::int16_t display_digits = 9;
};

void put(Bytes& image, std::uint64_t bits, int width) {
    for (int byte = 0; byte < width; ++byte) {
        image.push_back(static_cast<std::uint8_t>(bits >> (8 * byte)));
    }
}

void put_double(Bytes& image, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put(image, bits, 8);
}

void put_int16(Bytes& image, std::int16_t value) {
    put(image, static_cast<std::uint16_t>(value), 2);
}

Bytes state_file_image(const StoredFields& fields) {
    Bytes image;
    for (const double value : fields.stack) {
        put_double(image, value);
    }
    for (const double value : fields.registers) {
        put_double(image, value);
    }
    for (const std::int16_t flag : {fields.command_code, fields.error_shown, fields.digit_lift,
                                    fields.recall_lift, fields.sci_mode}) {
        put_int16(image, flag);
    }
    put_double(image, fields.last_x);
    put_int16(image, fields.display_digits);
    return image;
}

struct StartState {
    std::string_view name;
    std::optional<Bytes> state_file;
};

// No file; a lived-in state in SCI 4; one in FIX 2 with large and tiny numbers; a file cut
// short; a file whose flags and digits are out of range, with an infinity and a NaN.
std::vector<StartState> start_states() {
    const StoredFields sci{.stack = {1.5, -2.25e10, 3.14159265, 0},
                           .registers = {1, -2, 0.5, 1e100, 0, 42, -0.001, 7, 8, 9},
                           .command_code = 5,
                           .digit_lift = 1,
                           .sci_mode = 1,
                           .last_x = 7,
                           .display_digits = 4};
    const StoredFields fix{.stack = {1e-5, 123456.789, -0.5, 42},
                           .registers = {99999999999.0, 1e-300, 0, 0, 3, 0, 0, 0, 0, -12.5},
                           .command_code = 30,
                           .last_x = -3.25,
                           .display_digits = 2};
    const StoredFields odd{.stack = {2, std::numeric_limits<double>::infinity(), -0.0, 1e308},
                           .registers = {0, 0, 0, std::numeric_limits<double>::quiet_NaN()},
                           .command_code = 99,
                           .error_shown = 1,
                           .digit_lift = 2,
                           .recall_lift = 0,
                           .sci_mode = 2,
                           .display_digits = 12};
    Bytes short_file = state_file_image(sci);
    short_file.resize(60);
    return {{"no-file", std::nullopt},
            {"sci4", state_file_image(sci)},
            {"fix2", state_file_image(fix)},
            {"short-file", short_file},
            {"out-of-range", state_file_image(odd)}};
}

struct LockCase {
    std::string name;
    std::variant<ScreenRun, KeyTextRun> run;
};

constexpr int seeds_per_display = 4;
constexpr int tokens_per_stream = 250;
constexpr int words_per_text = 100;
constexpr std::uint8_t caps_lock = 0x40;

// Each start state in colour and in monochrome (by video mode 7 or by the M argument), with
// and without an Esc at the end, one stream with Caps Lock on.
void add_screen_runs(std::vector<LockCase>& corpus) {
    std::uint32_t seed = 1000;
    for (const StartState& start : start_states()) {
        for (const bool monochrome : {false, true}) {
            for (int stream = 0; stream < seeds_per_display; ++stream, ++seed) {
                ScreenRun run{.keys = KeyStream(seed).keys(tokens_per_stream),
                              .state_file = start.state_file};
                if (monochrome && stream % 2 == 0) {
                    run.video_mode = 7;
                } else if (monochrome) {
                    run.arguments = {"M"};
                }
                if (stream == 3) {
                    run.shift_state = caps_lock;
                }
                if (stream % 2 == 1) {
                    run.keys += '\x1b';
                }
                corpus.push_back({"screen/" + std::string(start.name) +
                                      (monochrome ? "/mono" : "/colour") + "/seed-" +
                                      std::to_string(seed),
                                  run});
            }
        }
    }
}

// The run without a screen: results, errors, prompts left open, refused keys, texts that
// cannot be typed, every print form, saves.
void add_key_text_runs(std::vector<LockCase>& corpus) {
    const std::vector<StartState> starts = start_states();
    const std::optional<Bytes>& sci = starts[1].state_file;
    const std::optional<Bytes>& short_file = starts[3].state_file;
    const std::vector<std::pair<std::string_view, KeyTextRun>> runs = {
        {"sum", {.text = "2 3 +"}},
        {"divide-by-zero", {.text = "1 0 /"}},
        {"overflow", {.text = "9e99 x x x"}},
        {"ends-in-prompt", {.text = "4 f"}},
        {"refused-key", {.text = "2 q 3 *"}},
        {"refused-key-strict", {.text = "2 q 3 *", .strict = true}},
        {"grouping-comma", {.text = "1,234.5"}},
        {"unknown-key-name", {.text = "1 <Tab>"}},
        {"empty-text", {.text = ""}},
        {"escape-in-text", {.text = "5 <Esc> 6 +"}},
        {"stack", {.text = "3 4 + 5 * 1 2", .print = PrintedField::stack}},
        {"exact-pi", {.text = "P", .exact = true}},
        {"fix-and-last-x", {.text = "f3 2 3 /", .print = PrintedField::last_x}},
        {"registers-from-sci",
         {.text = "]3 2 * [+1", .print = PrintedField::registers, .state_file = sci}},
        {"all-saved",
         {.text = "1250 [1 1.19 *", .print = PrintedField::all, .save = true, .state_file = sci}},
        {"all-from-short-file",
         {.text = "l", .print = PrintedField::all, .state_file = short_file}},
        {"screen-colour", {.text = "1 2 3 4 E2", .print = PrintedField::screen, .state_file = sci}},
        {"screen-mono", {.text = "1 2 / 5", .print = PrintedField::screen, .arguments = {"M"}}},
    };
    for (const auto& [name, run] : runs) {
        corpus.push_back({"keys/" + std::string(name), run});
    }
}

// Editing streams from each start state on the full screen, half of them ended by Esc; and as
// texts without a screen, which say each key that the entry drops, plainly and with --strict.
void add_editing_runs(std::vector<LockCase>& corpus) {
    std::uint32_t seed = 2000;
    for (const StartState& start : start_states()) {
        for (int stream = 0; stream < seeds_per_display; ++stream, ++seed) {
            ScreenRun run{.keys = KeyStream(seed).editing_keys(tokens_per_stream),
                          .state_file = start.state_file};
            if (stream % 2 == 1) {
                run.keys += '\x1b';
            }
            corpus.push_back(
                {"editing/screen/" + std::string(start.name) + "/seed-" + std::to_string(seed),
                 run});
        }
    }
    for (const bool strict : {false, true}) {
        for (int stream = 0; stream < seeds_per_display; ++stream, ++seed) {
            const KeyTextRun run{.text = KeyStream(seed).editing_text(words_per_text),
                                 .print = PrintedField::all,
                                 .exact = true,
                                 .strict = strict};
            corpus.push_back({std::string(strict ? "editing/keys-strict" : "editing/keys") +
                                  "/seed-" + std::to_string(seed),
                              run});
        }
    }
}

std::vector<LockCase> corpus() {
    std::vector<LockCase> cases;
    add_screen_runs(cases);
    add_key_text_runs(cases);
    add_editing_runs(cases);
    return cases;
}

// Name to hash, one "name hash" line each.
using Log = std::map<std::string, std::string>;

Log fresh_log() {
    Log log;
    for (const LockCase& lock_case : corpus()) {
        RunRecord record;
        if (const ScreenRun* run = std::get_if<ScreenRun>(&lock_case.run)) {
            run_on_screen(*run, record);
        } else {
            run_without_screen(std::get<KeyTextRun>(lock_case.run), record);
        }
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016" PRIx64, record.hash());
        log[lock_case.name] = hash;
    }
    return log;
}

Log read_log(const char* path) {
    Log log;
    std::ifstream file(path);
    std::string name;
    std::string hash;
    while (file >> name >> hash) {
        log[name] = hash;
    }
    return log;
}

bool write_log(const char* path, const Log& log) {
    std::ofstream file(path);
    for (const auto& [name, hash] : log) {
        file << name << ' ' << hash << '\n';
    }
    return static_cast<bool>(file.flush());
}

// Names each run whose hash changed, and those only one side has.
bool same_logs(const Log& expected, const Log& fresh) {
    bool same = true;
    for (const auto& [name, hash] : fresh) {
        const auto found = expected.find(name);
        if (found == expected.end() || found->second != hash) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(),
                         found == expected.end() ? "not in the log" : "behaves differently");
            same = false;
        }
    }
    for (const auto& [name, hash] : expected) {
        if (!fresh.contains(name)) {
            std::fprintf(stderr, "%s: in the log but no longer run\n", name.c_str());
            same = false;
        }
    }
    return same;
}

} // namespace

} // namespace rpn::lock

int main(int argc, char** argv) {
    using namespace rpn::lock;
    const bool update = argc == 3 && std::strcmp(argv[1], "--update") == 0;
    if (argc != 2 && !update) {
        std::fprintf(stderr, "usage: %s [--update] LOG\n", argv[0]);
        return 2;
    }
    const char* log_path = argv[argc - 1];
    const Log fresh = fresh_log();
    if (update) {
        return write_log(log_path, fresh) ? 0 : 1;
    }
    if (!same_logs(read_log(log_path), fresh)) {
        std::fprintf(stderr,
                     "The behaviour differs from %s. If the change is meant, update the log "
                     "with\n    %s --update %s\nand commit it with the change.\n",
                     log_path, argv[0], log_path);
        return 1;
    }
    return 0;
}
