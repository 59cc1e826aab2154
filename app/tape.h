// The tape: for each command that the calculator completes, one line appended to a file, as an
// adding machine prints its strip. A line holds the keys of the command's cycle in the text
// form of keys, exactly as typed (corrections and a prompt's answer included), then a comment
// with what the screen shows as its result: X as the X line shows it, or for a failed command
// its message and that it was undone. The key that clears such a message has a line of its
// own. Each run begins with a header of comments: when, which program, which state file, the
// state it starts from, and how to replay it. So a tape is a text of keys itself: typed by
// "rpncalc --go-on -k -" from the state that its run started from, it reaches the same
// state after every line.
//
// The lines go out whole, in one write(2) each time the calculator is about to wait for a key
// that has not come yet: a line for each command as it is typed, the lines of keys typed
// ahead (a paste, a block of a key file) together. A tape that cannot be written never stops
// the calculator: the lines are counted as lost, and the reason kept.
#pragma once

#include "interact/cycle_listener.h"
#include "terminal/device.h"
#include "view/report_listener.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace rpn {

// The file that a tape appends to, open for the run; lines that could not be written are
// counted, with the first reason.
class TapeFile {
  public:
    // The tape's name on the command line: "-" is standard output; any other is a file,
    // created with the user's umask where it is missing, never truncated. A file that cannot be
    // opened (its folder missing, no permission, a FIFO without a reader) leaves the tape
    // unwritable: each line is lost.
    explicit TapeFile(const std::string& name);
    ~TapeFile();
    TapeFile(const TapeFile&) = delete;
    TapeFile& operator=(const TapeFile&) = delete;

    // Writes the lines, each ending in a newline, whole: on a pipe or a terminal without ever
    // waiting, and never a part of a line.
    void write_lines(std::string_view lines, std::size_t line_count);

    std::size_t lines_lost() const { return lines_lost_; }
    // The line for standard error at the end of a run that lost lines; none when none was lost.
    std::optional<std::string> loss_message() const;

  private:
    void lose(std::size_t line_count, int error);

    std::string name_;
    int descriptor_ = -1;
    // A pipe, a FIFO or a socket: a write to one whose reader has gone raises SIGPIPE.
    bool pipe_like_ = false;
    bool regular_file_ = false;
    std::size_t lines_lost_ = 0;
    int first_error_ = 0;
};

// Whether the tape's name and the path name one file: the same file where both exist (through
// links too), else the one file that writes through both would make.
bool names_same_file(const std::string& tape_name, const std::filesystem::path& path);

// What the header says of the run besides its start state.
struct TapeRun {
    std::string_view version;
    // The state file, as it is named; empty for none.
    std::string state_file;
};

// The tape of a run: its file, and what its header says of the run.
struct Tape {
    Tape(const std::string& name, TapeRun run_said) : file(name), run(std::move(run_said)) {}
    TapeFile file;
    TapeRun run;
};

// Writes the tape of a run: between the program and its device it sees every key read, as the
// report listener it hears of each error first (and passes it on), and as the cycle listener
// of each command's end.
class TapeRecorder final : public ForwardingDevice, public ReportListener, public CycleListener {
  public:
    // keys: the device that the program runs on; reports: the listener that the session had,
    // if any.
    TapeRecorder(Device& keys, ReportListener* reports, Tape& tape);
    TapeRecorder(const TapeRecorder&) = delete;
    TapeRecorder& operator=(const TapeRecorder&) = delete;
    ~TapeRecorder() override;

    // Writes the lines that wait; the end of a run calls it.
    void flush();

    std::optional<std::uint8_t> read_key(KeyWait wait) override;
    bool keys_waiting() override;

    RunGoesOn error_reported(ErrorKind kind) override;
    RunGoesOn key_unused(UnusedKey why, std::uint8_t key) override;

    void run_started(const CalcState& state) override;
    void cycle_completed(const CalcState& state) override;

  private:
    void record_key(std::uint8_t key, KeyWait wait);
    void add_line(std::string_view keys, std::string_view comment);

    ReportListener* reports_;
    TapeFile& file_;
    const TapeRun& run_;
    // The writable keys read since the last line, as the calculator took them.
    std::string cycle_keys_;
    // The second code of an extended key that the entry takes whole: it types nothing.
    bool skip_next_key_ = false;
    // Between an error's line and the key that clears the message: that key, once read.
    bool error_shown_ = false;
    std::optional<std::uint8_t> clearing_key_;
    // The lines that wait for the calculator's next wait for a key, and how many.
    std::string lines_;
    std::size_t line_count_ = 0;
};

} // namespace rpn
