// The behaviour lock's one tie to the program: how a run is started, where its state file is,
// and how the device's calls reach the record. When the program's interfaces change, this file
// changes with them and nothing else of the lock does; the hashes must stay as they are.
#include "app/key_run.h"
#include "app/program.h"
#include "persist/state_file.h"
#include "terminal/scripted_device.h"
#include "tests/behaviour_lock.h"
#include "view/session.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace rpn::lock {

namespace {

// Flattens the image cell by cell in its own order: cell 80 fills bytes 160 (glyph) and 161
// (attribute). The loop runs to the image's size, so the image must have no more cells than the
// 2000 that ShownScreen has room for.
ShownScreen shown(const ScreenImage& image) {
    ShownScreen screen;
    for (std::size_t cell = 0; cell < image.cells.size(); ++cell) {
        screen.cells[2 * cell] = image.cells[cell].character;
        screen.cells[2 * cell + 1] = image.cells[cell].attribute;
    }
    screen.cursor_column = image.cursor_column;
    screen.cursor_row = image.cursor_row;
    return screen;
}

// The scripted device's keys, with every call told to the record as it comes.
class RecordingDevice final : public Device {
  public:
    RecordingDevice(const ScreenRun& run, RunRecord& record)
        : keys_(run.keys, run.video_mode), record_(record) {
        keys_.set_shift_state(run.shift_state);
    }

    // Nothing is recorded here. The image is kept until the next key read, so several redraws
    // between two keys count only by the last of them.
    void present(const ScreenImage& screen) override {
        keys_.present(screen);
        presented_ = screen;
    }
    std::optional<std::uint8_t> read_key(KeyWait wait) override {
        const ShownScreen screen = shown(presented_);
        // Asked before the read, so the stopping screen is in the record whatever the read then
        // does with no keys left.
        if (keys_.keys_left() == 0) {
            record_.keys_ran_out(screen);
        }
        const std::optional<std::uint8_t> key = keys_.read_key(wait);
        // A read that returns no key adds no key event.
        if (key) {
            record_.key_read(screen, *key);
        }
        return key;
    }
    bool keys_waiting() override { return keys_.keys_waiting(); }
    std::uint8_t shift_state() override { return keys_.shift_state(); }
    std::uint8_t video_mode() override { return keys_.video_mode(); }
    void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) override {
        record_.cursor_shape(start_line, end_line);
    }
    void ring_bell() override { record_.bell(); }
    void sound(unsigned frequency_hz) override { record_.tone(frequency_hz); }
    void silence() override { record_.silence(); }
    // Only noted, never slept, so the length of a wait reaches the hash without slowing the run.
    void wait_ms(unsigned milliseconds) override { record_.wait(milliseconds); }

  private:
    ScriptedDevice keys_;
    ScreenImage presented_;
    RunRecord& record_;
};

// A state file of this process's own, as the run starts from it, removed again at the end.
class StateFilePlace {
  public:
    // The process id keeps test processes that run at once apart, but two of these objects in one
    // process would share a path, so only one may live at a time. A leftover file is removed
    // first, since a run given no bytes must find no file.
    explicit StateFilePlace(const std::optional<Bytes>& bytes)
        : path_(std::filesystem::temp_directory_path() /
                ("rpncalc-behaviour-lock-" + std::to_string(getpid()) + ".state")) {
        std::filesystem::remove(path_);
        if (bytes) {
            std::ofstream(path_, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes->data()),
                       static_cast<std::streamsize>(bytes->size()));
        }
    }
    StateFilePlace(const StateFilePlace&) = delete;
    StateFilePlace& operator=(const StateFilePlace&) = delete;
    ~StateFilePlace() { std::filesystem::remove(path_); }

    const std::filesystem::path& path() const { return path_; }

    // An existing file of zero bytes gives an empty Bytes, not nullopt; the record hashes the two
    // differently.
    std::optional<Bytes> bytes() const {
        std::ifstream file(path_, std::ios::binary);
        if (!file) {
            return std::nullopt;
        }
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

  private:
    std::filesystem::path path_;
};

// Standard output or standard error sent into a temporary file for as long as this lives.
class CapturedStream {
  public:
    explicit CapturedStream(std::FILE* stream) : stream_(stream), file_(std::tmpfile()) {
        // Text still buffered from before belongs to the old destination, so it is flushed before
        // the descriptor is switched.
        std::fflush(stream_);
        saved_descriptor_ = dup(fileno(stream_));
        dup2(fileno(file_), fileno(stream_));
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;
    ~CapturedStream() {
        restore();
        std::fclose(file_);
    }

    // Puts the stream back and returns what was written on it.
    std::string text() {
        restore();
        // The duplicated descriptor shares its file offset with file_, which the writes have left
        // at the end; without the rewind nothing would be read.
        std::rewind(file_);
        std::string text;
        std::array<char, 4096> block;
        while (const std::size_t count = std::fread(block.data(), 1, block.size(), file_)) {
            text.append(block.data(), count);
        }
        return text;
    }

  private:
    void restore() {
        // -1 means already restored, so the destructor does nothing more to the stream after
        // text() has run.
        if (saved_descriptor_ >= 0) {
            // Flushed while the descriptor still points at the temporary file; later, the captured
            // text would come out on the real stream.
            std::fflush(stream_);
            dup2(saved_descriptor_, fileno(stream_));
            close(saved_descriptor_);
            saved_descriptor_ = -1;
        }
    }

    std::FILE* stream_;
    std::FILE* file_;
    int saved_descriptor_ = -1;
};

PrintWhat print_what(PrintedField field) {
    switch (field) {
    case PrintedField::x:
        return PrintWhat::x;
    case PrintedField::stack:
        return PrintWhat::stack;
    case PrintedField::last_x:
        return PrintWhat::last_x;
    case PrintedField::registers:
        return PrintWhat::registers;
    case PrintedField::all:
        return PrintWhat::all;
    case PrintedField::screen:
        return PrintWhat::screen;
    }
    // Reached only by a value outside the enumerators.
    return PrintWhat::x;
}

// The views point into the strings of words, which must outlive them.
std::vector<std::string_view> views(const std::vector<std::string>& words) {
    return {words.begin(), words.end()};
}

} // namespace

void run_on_screen(const ScreenRun& run, RunRecord& record) {
    // Declared first and so destroyed last: the file is removed only after the program's objects
    // are gone.
    const StateFilePlace state_file(run.state_file);
    RecordingDevice device(run, record);
    Session session(device);
    CalcState state;
    StateFile program_state_file(state_file.path());
    record.ended(run_program(session, state, program_state_file, views(run.arguments)));
    // Read after run_program has returned, so it includes what the program saved on its way out.
    record.state_file(state_file.bytes());
}

void run_without_screen(const KeyTextRun& run, RunRecord& record) {
    const StateFilePlace state_file(run.state_file);
    Options options;
    options.print = print_what(run.print);
    options.exact = run.exact;
    options.strict = run.strict;
    options.save = run.save;
    options.arguments = run.arguments;
    // Capture starts just before the run; if the run throws, the destructors still put both
    // streams back.
    CapturedStream output(stdout);
    CapturedStream errors(stderr);
    StateFile program_state_file(state_file.path());
    const int status = run_keys(blocks_of(run.text), options, program_state_file);
    const std::string error_text = errors.text();
    const std::string output_text = output.text();
    // The hash depends on order: printed text, then status, then state file. Swapping these calls
    // would change the hash of every run without a screen.
    record.printed(output_text, error_text);
    record.ended(status);
    record.state_file(state_file.bytes());
}

} // namespace rpn::lock
