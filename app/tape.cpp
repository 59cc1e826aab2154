#include "app/tape.h"

#include "app/message_text.h"
#include "app/results.h"
#include "compute/errors.h"
#include "language/key_writer.h"
#include "model/keys.h"
#include "persist/state_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rpn {

namespace {

// The keys of a line are padded to this many columns, so that the comments stand in a column.
constexpr std::size_t keys_column_width = 15;
// Each value of the header reads back exactly.
constexpr int exact_digits = 17;
// A document's permission bits, which the umask narrows.
constexpr mode_t document_mode = 0666;
constexpr std::string_view standard_output_name = "-";

// The line for a run whose tape lost lines.
std::string lost_lines_text(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// The descriptor for the tape on standard output: where that is a pipe, a FIFO or a terminal,
// a description of its own opened without blocking, so that a reader that does not keep up
// never makes a key wait (and standard output's own description, which the shell shares, is
// left as it is); else standard output itself.
int standard_output_descriptor() {
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) == 0 &&
        (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
        const int own =
            open("/proc/self/fd/1", O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (own >= 0) {
            return own;
        }
    }
    return fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
}

// Whether a write to the descriptor can raise SIGPIPE, and whether it is a regular file.
struct DescriptorKind {
    bool pipe_like = false;
    bool regular = false;
};

DescriptorKind kind_of(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return {};
    }
    return {S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode), S_ISREG(status.st_mode)};
}

// One write(2), again where a signal interrupts it; with SIGPIPE held back where the reader
// may have gone, so that a closed pipe loses lines and does not end the program. The count
// written, or -1 with errno.
ssize_t write_once(int descriptor, std::string_view bytes, bool pipe_like) {
    sigset_t pipe_signal;
    sigset_t before;
    if (pipe_like) {
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    }
    ssize_t written = 0;
    do {
        written = ::write(descriptor, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (pipe_like) {
        const int error = errno;
        if (written < 0 && error == EPIPE && sigismember(&before, SIGPIPE) == 0) {
            const timespec no_wait{};
            sigtimedwait(&pipe_signal, nullptr, &no_wait);
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        errno = error;
    }
    return written;
}

std::size_t lines_in(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The file that a write through the name reaches, made or not: the links on its way followed,
// a dangling one too, and the path absolute. Empty where that cannot be told.
std::filesystem::path file_written_through(std::filesystem::path name) {
    std::error_code error;
    if (resolve_links(name)) {
        return {};
    }
    const std::filesystem::path file =
        std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error);
    return error ? std::filesystem::path() : file;
}

} // namespace

bool names_same_file(const std::string& tape_name, const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::equivalent(tape_name, path, error)) {
        return true;
    }
    const std::filesystem::path tape_file = file_written_through(tape_name);
    return !tape_file.empty() && tape_file == file_written_through(path);
}

TapeFile::TapeFile(const std::string& name) : name_(name) {
    descriptor_ =
        name == standard_output_name
            ? standard_output_descriptor()
            : open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                   document_mode);
    if (descriptor_ < 0) {
        first_error_ = errno;
        return;
    }
    const DescriptorKind kind = kind_of(descriptor_);
    pipe_like_ = kind.pipe_like;
    regular_file_ = kind.regular;
}

TapeFile::~TapeFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

void TapeFile::lose(std::size_t line_count, int error) {
    lines_lost_ += line_count;
    if (first_error_ == 0) {
        first_error_ = error;
    }
}

// A pipe takes a write of at most PIPE_BUF bytes whole or not at all, so lines go to one in
// pieces of whole lines no longer than that; a file takes them all at once. A file that takes
// only part of a write (the disk full) is cut back to its last whole line.
void TapeFile::write_lines(std::string_view lines, std::size_t line_count) {
    if (descriptor_ < 0) {
        lose(line_count, first_error_);
        return;
    }
    while (!lines.empty()) {
        std::string_view piece = lines;
        if (pipe_like_ && piece.size() > PIPE_BUF) {
            const std::size_t last_end = piece.rfind('\n', PIPE_BUF - 1);
            piece = piece.substr(0, last_end == std::string_view::npos ? piece.find('\n') + 1
                                                                       : last_end + 1);
        }
        lines.remove_prefix(piece.size());
        const ssize_t written = write_once(descriptor_, piece, pipe_like_);
        if (written == static_cast<ssize_t>(piece.size())) {
            continue;
        }
        const int error = written < 0 ? errno : ENOSPC;
        const std::size_t whole = written <= 0 ? 0 : piece.rfind('\n', written - 1) + 1;
        if (written > 0 && regular_file_ && whole < static_cast<std::size_t>(written)) {
            const off_t end = lseek(descriptor_, 0, SEEK_END);
            if (end >= 0) {
                ftruncate(descriptor_, end - (written - static_cast<off_t>(whole)));
            }
        }
        lose(lines_in(piece.substr(whole)), error);
    }
}

namespace {

// Why lines were lost, in the words of a tape on a pipe where the system's are obscure.
std::string loss_reason(int error) {
    switch (error) {
    case ENXIO:
        return "no process reads it";
    case EPIPE:
        return "its reader has gone";
    case EAGAIN:
        return "its reader does not keep up";
    default:
        return std::strerror(error);
    }
}

} // namespace

std::optional<std::string> TapeFile::loss_message() const {
    if (lines_lost_ == 0) {
        return std::nullopt;
    }
    return "the tape '" + name_ + "' lost " + lost_lines_text(lines_lost_) + ": " +
           (descriptor_ < 0 ? "it cannot be opened: " : "") + loss_reason(first_error_);
}

namespace {

// The local date and time in ISO 8601, with the offset from UTC as +hh:mm.
std::string local_date_time() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    const std::size_t length =
        std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string date_time(text.data(), length);
    // strftime writes +hhmm.
    if (length >= 2) {
        date_time.insert(length - 2, 1, ':');
    }
    return date_time;
}

std::string exact_text(double value) {
    std::array<char, 32> text{};
    const int length = std::snprintf(text.data(), text.size(), "%.*g", exact_digits, value);
    return std::string(text.data(), static_cast<std::size_t>(length));
}

// "T 0  Z 0  Y 1.5  X 2  LASTx 0  R3 2.5  FIX 9": every register whose bits are not those of 0.
std::string start_state_text(const CalcState& state) {
    static constexpr std::array<std::string_view, stack_depth> stack_names{"X", "Y", "Z", "T"};
    std::string text;
    for (int level = stack_t; level >= stack_x; --level) {
        text += std::string(stack_names[level]) + " " + exact_text(state.stack[level]) + "  ";
    }
    text += "LASTx " + exact_text(state.last_x);
    for (int index = 0; index < register_count; ++index) {
        const double value = state.registers[index];
        if (value != 0.0 || std::signbit(value)) {
            text += "  R" + std::to_string(index) + " " + exact_text(value);
        }
    }
    text += state.display_mode == DisplayMode::fix ? "  FIX " : "  SCI ";
    return text + std::to_string(state.display_digits);
}

// The key that clears an error's message is written as typed where the text form writes it so
// that it begins no number: a digit, a point or "e" on a line of its own would run on into the
// next line's number, and an extended key has no text. Such a key is written as Enter, which
// clears the message the same.
std::string clearing_key_text(std::optional<std::uint8_t> key) {
    std::string text;
    if (key && is_writable_key(*key) && !is_digit(*key) && *key != '.' && *key != 'e' &&
        *key != '#') {
        append_key_text(text, std::string_view(reinterpret_cast<const char*>(&*key), 1));
    } else {
        append_key_text(text, std::string_view("\r", 1));
    }
    return text;
}

} // namespace

TapeRecorder::TapeRecorder(Device& keys, ReportListener* reports, Tape& tape)
    : ForwardingDevice(keys), reports_(reports), file_(tape.file), run_(tape.run) {}

TapeRecorder::~TapeRecorder() {
    flush();
}

void TapeRecorder::flush() {
    if (line_count_ > 0) {
        file_.write_lines(lines_, line_count_);
        lines_.clear();
        line_count_ = 0;
    }
}

// The lines go out before the calculator waits for a key that has not come.
bool TapeRecorder::keys_waiting() {
    const bool waiting = under().keys_waiting();
    if (!waiting) {
        flush();
    }
    return waiting;
}

std::optional<std::uint8_t> TapeRecorder::read_key(KeyWait wait) {
    if (line_count_ > 0) {
        keys_waiting();
    }
    const std::optional<std::uint8_t> key = under().read_key(wait);
    if (key) {
        record_key(*key, wait);
    }
    return key;
}

// The keys as the calculator takes them: the entry reads an extended key whole and refuses it,
// a prompt passes over its 0 and takes its second code as a key, and with Caps Lock on the
// entry inverts the letters' case back. Keys that the text form cannot write are refused or
// passed over wherever they come, and are left out.
void TapeRecorder::record_key(std::uint8_t key, KeyWait wait) {
    if (error_shown_ && !clearing_key_) {
        clearing_key_ = key;
        return;
    }
    if (std::exchange(skip_next_key_, false)) {
        return;
    }
    const bool entry = wait != KeyWait::other;
    if (key == key_extended) {
        skip_next_key_ = entry;
        return;
    }
    if (entry && ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z')) &&
        (under().shift_state() & caps_lock_bit) != 0) {
        key ^= 'a' ^ 'A';
    }
    // A "#" that would begin the line's word would begin a comment: it is a refused key there.
    if (is_writable_key(key) && !(key == '#' && cycle_keys_.empty())) {
        cycle_keys_ += static_cast<char>(key);
    }
}

void TapeRecorder::add_line(std::string_view keys, std::string_view comment) {
    const std::size_t start = lines_.size();
    lines_ += keys;
    const std::size_t width = lines_.size() - start;
    lines_.append(width < keys_column_width ? keys_column_width - width : 1, ' ');
    lines_ += "# ";
    lines_ += comment;
    lines_ += '\n';
    ++line_count_;
}

RunGoesOn TapeRecorder::error_reported(ErrorKind kind) {
    std::string keys;
    append_key_text(keys, cycle_keys_);
    cycle_keys_.clear();
    add_line(keys, std::string(error_words(kind)) + ", undone");
    error_shown_ = true;
    return reports_ != nullptr ? reports_->error_reported(kind) : RunGoesOn::yes;
}

RunGoesOn TapeRecorder::key_unused(UnusedKey why, std::uint8_t key) {
    return reports_ != nullptr ? reports_->key_unused(why, key) : RunGoesOn::yes;
}

void TapeRecorder::run_started(const CalcState& state) {
    const std::string header =
        "# rpncalc " + std::string(run_.version) + ", run of " + local_date_time() + "\n";
    lines_ += header;
    // A path's control characters escaped: a line end in it would begin a line of keys.
    lines_ += run_.state_file.empty()
                  ? "# no state file\n"
                  : "# state file: " + escape_control_characters(run_.state_file) + "\n";
    lines_ += "# start: " + start_state_text(state) + "\n";
    lines_ += run_.state_file.empty()
                  ? "# replay: rpncalc --no-state --go-on -k - < TAPE, with this run's lines\n"
                  : "# replay: rpncalc --state COPY --go-on --save -k - < TAPE, with this run's "
                    "lines, COPY holding the start state\n";
    line_count_ += 4;
}

void TapeRecorder::cycle_completed(const CalcState& state) {
    const std::string x = x_as_printed(false, state);
    if (std::exchange(error_shown_, false)) {
        add_line(clearing_key_text(std::exchange(clearing_key_, std::nullopt)), "cleared: " + x);
    } else {
        std::string keys;
        append_key_text(keys, cycle_keys_);
        add_line(keys, x);
    }
    cycle_keys_.clear();
}

} // namespace rpn
