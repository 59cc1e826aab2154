#include "terminal/terminal_device.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <variant>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include "terminal/cp437.h"
#include "terminal/terminal_type.h"
// ncurses last: its macros (erase, move, timeout...) would clash with the standard headers.
#include "terminal/terminal_curses.h"

namespace rpn {

namespace {

// Acted on by the key wait: the requests come from the signal handlers, the hang-up from the
// terminal's input.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): a handler reaches no other
volatile std::sig_atomic_t stop_requested = 0;    // one of stop_signals came
volatile std::sig_atomic_t terminal_hung_up = 0;  // the terminal is gone: draw nothing more
volatile std::sig_atomic_t suspend_requested = 0; // SIGTSTP came: give the terminal back
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// SIGHUP too says nothing of the terminal: `kill -HUP` leaves it there, and the device asks
// the terminal itself before it gives it back.
void on_stop_signal(int) {
    stop_requested = 1;
}

void on_suspend_signal(int) {
    suspend_requested = 1;
}

// Installs the handler without SA_RESTART, so that a blocked read ends with EINTR, and keeps
// the action it replaces in previous. A signal that the user's shell had us ignore (nohup)
// stays ignored.
void install_handler(int signal_number, void (*handler)(int), struct sigaction& previous) {
    sigaction(signal_number, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
}

// Every signal that can be caught and whose default action ends the process: each ends the
// calculator through its exit routine instead, so that the state is saved and the terminal
// restored. (SIGPOLL is SIGIO on Linux.)
constexpr std::array stop_signals{SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL};
static_assert(stop_signals.size() == stop_signal_count);

// Done before ncurses starts, which then leaves SIGINT, SIGTERM and SIGTSTP alone. SIGTSTP is
// the device's own, not ncurses', because the terminal's paste mode must be turned off while
// the shell has it.
void install_signal_handlers(SignalActions& before) {
    for (std::size_t index = 0; index < stop_signals.size(); ++index) {
        install_handler(stop_signals[index], on_stop_signal, before.stop[index]);
    }
    install_handler(SIGTSTP, on_suspend_signal, before.suspend);
}

void restore_signal_handlers(const SignalActions& before) {
    for (std::size_t index = 0; index < stop_signals.size(); ++index) {
        sigaction(stop_signals[index], &before.stop[index], nullptr);
    }
    sigaction(SIGTSTP, &before.suspend, nullptr);
}

// The calculator's window covers columns 2-78 and rows 2-23 of the PC screen.
constexpr int needed_columns = 78;
constexpr int needed_rows = 23;
constexpr char size_notice[] = "The calculator needs a terminal of at least 78 x 23.";

// A paste whose end marker has not come after this long without a character is cut short.
constexpr int paste_gap_ms = 500;
// Bracketed paste: the terminal marks pasted text, so that it is told from typed keys.
constexpr char bracketed_paste_on[] = "\x1B[?2004h";
constexpr char bracketed_paste_off[] = "\x1B[?2004l";
// Longest that a key wait goes without looking for a stop signal that came just before it.
constexpr int signal_check_interval_ms = 200;
// How long keys_waiting waits for keys that may be on their way.
constexpr int keys_on_their_way_ms = 1;
// The cursor shapes (DECSCUSR) of the PC's cursor, a blinking underline, and of the user's
// terminal, as it draws the cursor when no program has set its shape.
constexpr int blinking_underline_shape = 3;
constexpr int user_cursor_shape = 0;

bool capability_present(const char* capability) {
    // ncurses gives (char*)-1 for a name that is no string capability.
    return capability != nullptr && reinterpret_cast<std::intptr_t>(capability) != -1;
}

bool stop_has_come() {
    return stop_requested != 0;
}

// ncurses' input reports an error, not a timeout, when the terminal has hung up without a
// SIGHUP reaching us (nohup): poll tells the two apart.
bool input_hung_up() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Whether the terminal has sent characters that are not read yet, or sends some within the
// time. ncurses reads its input a byte at a time, with the keypad left to the decoder, so it
// holds none of them itself.
bool input_ready(int timeout_ms) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, timeout_ms) == 1 && (input.revents & POLLIN) != 0;
}

// Ctrl-S and Ctrl-Q would stop and restart the output; as keys they just beep.
void disable_flow_control() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
}

bool no_color_requested() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color != nullptr && no_color[0] != '\0';
}

} // namespace

TerminalDevice::TerminalDevice(PasteKeys paste_keys) : paste_keys_(std::move(paste_keys)) {
    const char* terminal_name = check_terminal();
    install_signal_handlers(signal_actions_before_);
    // Only the character encoding comes from the user's locale: numbers keep the C locale's
    // decimal point, which the calculator's texts and its reading of numbers rely on.
    std::setlocale(LC_CTYPE, "");
    start_screen(terminal_name);
    palette_ =
        choose_palette(has_colors(), tigetnum("colors"), tigetnum("pairs"), no_color_requested());
    encoder_.emplace(TerminalCapabilities::of_terminal(), palette_,
                     std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
    line_.emplace(fileno(output_), STDIN_FILENO, stop_has_come);
    const char* cursor_shape = tigetstr("Ss");
    cursor_shape_capability_ = capability_present(cursor_shape) ? cursor_shape : nullptr;
    own_screen_ = capability_present(tigetstr("smcup")) && capability_present(tigetstr("rmcup"));
    take_terminal();
}

const char* TerminalDevice::check_terminal() {
    if (isatty(STDIN_FILENO) == 0) {
        throw TerminalUnavailable("standard input must be a terminal");
    }
    // Standard output may be taken for the results (x=$(rpncalc --print x)): the screen then
    // goes to the controlling terminal.
    if (isatty(STDOUT_FILENO) == 0) {
        opened_output_.reset(std::fopen("/dev/tty", "we"));
        if (opened_output_ == nullptr) {
            throw TerminalUnavailable(
                "standard output is not a terminal, and there is no controlling terminal");
        }
        output_ = opened_output_.get();
    }
    const char* terminal_name = std::getenv("TERM");
    if (terminal_name == nullptr || terminal_name[0] == '\0') {
        throw TerminalUnavailable("TERM is not set, so the terminal type is unknown");
    }
    if (const std::string problem = terminal_type_problem(terminal_name, fileno(output_));
        !problem.empty()) {
        throw TerminalUnavailable(problem);
    }
    return terminal_name;
}

void TerminalDevice::start_screen(const char* terminal_name) {
    const int terminal_fd = fileno(output_);
    tcgetattr(terminal_fd, &shell_modes_);
    // ncurses writes only what it keeps for its first refresh, which never comes, when its
    // screen is deleted: to a descriptor of its own, which then leads nowhere.
    curses_output_.reset(fdopen(fcntl(terminal_fd, F_DUPFD_CLOEXEC, 0), "w"));
    errno = 0;
    screen_ = curses_output_ == nullptr ? nullptr : newterm(nullptr, curses_output_.get(), stdin);
    if (screen_ == nullptr) {
        // The screens that curses keeps grow with the terminal's size.
        throw TerminalUnavailable(errno == ENOMEM
                                      ? "not enough memory for " + terminal_size_text(LINES, COLS)
                                      : std::string("cannot open the terminal of type '") +
                                            terminal_name + "'");
    }
    // Each character of an escape sequence must follow the one before within the delay.
    set_escdelay(escape_delay_ms(std::getenv("ESCDELAY")));
    // ncurses sets the terminal's modes and reads the keys, and writes nothing itself: the
    // device writes every byte (terminal_output.h), so that no write can block the program.
    // Its keypad stays off, as a window starts: ncurses would take apart the escape sequences
    // that its terminal description does not list. The key decoder reads every sequence
    // itself, and the keypad gives its characters in either mode.
    cbreak(); // Ctrl-C stays SIGINT, Ctrl-Z stays SIGTSTP
    noecho();
    // A key read refreshes the window that it reads for, unless that is a pad; a resize
    // changes every other window.
    keys_window_ = newpad(1, 1);
    disable_flow_control();
    tcgetattr(terminal_fd, &program_modes_); // so that resuming after Ctrl-Z keeps them
}

// The terminal's modes are set at once: to wait until the output has drained, as ncurses'
// own resets do, would wait for ever on a terminal that has stopped taking it.
void TerminalDevice::set_modes(const termios& modes) {
    tcsetattr(fileno(output_), TCSANOW, &modes);
}

void TerminalDevice::take_terminal() {
    if (own_screen_) {
        line_->write(terminal_string("smcup"));
    }
    // Some terminals draw lines only once their line-drawing set is chosen.
    line_->write(terminal_string("enacs"));
    // Another program may have left the terminal inserting what is written, or with a
    // scrolling region that cursor positions count from: each would put the cells elsewhere.
    line_->write(with_parameters(terminal_string("csr"), 0, LINES - 1));
    line_->write(terminal_string("rmir"));
    line_->write(bracketed_paste_on);
    encoder_->forget();
    repaint_all_ = true;
}

TerminalDevice::~TerminalDevice() {
    close();
}

void TerminalDevice::close() {
    if (screen_ == nullptr) {
        return;
    }
    give_terminal_back();
    if (const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC); nowhere >= 0) {
        dup2(nowhere, fileno(curses_output_.get()));
        ::close(nowhere);
    }
    delwin(keys_window_);
    delscreen(screen_);
    screen_ = nullptr;
    curses_output_.reset();
    opened_output_.reset();
    output_ = stdout;
    restore_signal_handlers(signal_actions_before_);
}

void TerminalDevice::give_terminal_back() {
    // A hang-up that tore the terminal down shows at its input; one sent by `kill` does not.
    if (terminal_hung_up != 0 || input_hung_up()) {
        set_modes(shell_modes_);
        return;
    }
    if (!own_screen_) {
        // Without a screen of its own for the program, the terminal keeps what was drawn last:
        // the screen as the program found it, with the cursor where that puts it.
        draw_screen(screen_left_behind_ ? screen_left_behind_() : latest_);
    }
    line_->write(encoder_->reset_rendition());
    if (cursor_visibility_shown_ == false) {
        line_->write(terminal_string("cnorm"));
    }
    cursor_visibility_shown_.reset();
    release_terminal_modes();
    if (own_screen_) {
        line_->write(terminal_string("rmcup"));
    }
    line_->send(false);
    set_modes(shell_modes_);
}

void TerminalDevice::release_terminal_modes() {
    line_->write(bracketed_paste_off);
    if (cursor_shape_set_) {
        // Shape 0 is the one that the user's terminal draws by default; terminfo's reset (Se)
        // is a steady block on xterm and tmux, whatever the user had.
        line_->write(tiparm(cursor_shape_capability_, user_cursor_shape));
        cursor_shape_set_ = false;
    }
}

// Keys typed ahead are answered together: the screen goes out once none is left, so that a
// key text typed in without bracketed paste is not drawn key by key.
void TerminalDevice::present(const ScreenImage& screen) {
    latest_ = screen;
    screen_changed_ = true;
    if (!keys_typed_ahead()) {
        update_terminal();
    }
}

bool TerminalDevice::keys_typed_ahead() const {
    return pending_scan_code_ || !typed_ahead_.empty() || decoder_.has_output();
}

bool TerminalDevice::terminal_too_small() const {
    return COLS < needed_columns || LINES < needed_rows;
}

void TerminalDevice::update_terminal() {
    if (screen_ == nullptr || terminal_hung_up != 0) {
        return;
    }
    if (screen_changed_ || repaint_all_) {
        screen_changed_ = false;
        if (terminal_too_small()) {
            show_size_notice();
        } else {
            draw_screen(latest_);
        }
    }
    line_->send(true);
}

void TerminalDevice::draw_screen(const ScreenImage& image) {
    if (repaint_all_) {
        encoder_->forget();
        repaint_all_ = false;
    }
    line_->write(encoder_->update(image, COLS, LINES));
    if (cursor_visible_ && cursor_shape_capability_ != nullptr && !cursor_shape_set_) {
        line_->write(tiparm(cursor_shape_capability_, blinking_underline_shape));
        cursor_shape_set_ = true;
    }
    show_cursor_state();
}

void TerminalDevice::show_size_notice() {
    // The encoder repaints all once the calculator fits again.
    line_->write(encoder_->notice(size_notice, COLS, LINES));
    repaint_all_ = false;
    if (cursor_visibility_shown_ != false) {
        line_->write(terminal_string("civis"));
        cursor_visibility_shown_ = false;
    }
}

void TerminalDevice::show_cursor_state() {
    if (cursor_visibility_shown_ != cursor_visible_) {
        line_->write(terminal_string(cursor_visible_ ? "cnorm" : "civis"));
        cursor_visibility_shown_ = cursor_visible_;
    }
}

// A terminal's keys never end, whatever they are read for.
std::optional<std::uint8_t> TerminalDevice::read_key(KeyWait) {
    last_key_read_ = {};
    if (pending_scan_code_) {
        const std::uint8_t scan_code = *pending_scan_code_;
        pending_scan_code_.reset();
        return scan_code;
    }
    // A stop ends the program at once, even with a paste's keys still to come.
    if (stop_requested != 0 || !wait_for_keys()) {
        return key_escape;
    }
    last_key_read_ = typed_ahead_.front();
    typed_ahead_.pop_front();
    if (last_key_read_.key.is_extended()) {
        pending_scan_code_ = last_key_read_.key.scan_code;
    }
    return last_key_read_.key.byte;
}

void TerminalDevice::drop_rest_of_paste() {
    if (!last_key_read_.pasted) {
        return;
    }
    while (!typed_ahead_.empty() && typed_ahead_.front().pasted &&
           !typed_ahead_.front().begins_paste) {
        typed_ahead_.pop_front();
    }
    last_key_read_ = {};
}

void TerminalDevice::put_back_paste_start() {
    if (last_key_read_.begins_paste) {
        typed_ahead_.push_front(std::exchange(last_key_read_, {}));
    }
}

// Waits a moment for input rather than only looking: the kernel hands the answer just written
// to the terminal on once this process lets go of the processor, so that what the program does
// when no keys are waiting (it saves its state) never holds the answer up; and a paste that
// arrives in pieces is not taken for a pause.
bool TerminalDevice::keys_waiting() {
    return pending_scan_code_ || !typed_ahead_.empty() || decoder_.has_output() ||
           input_ready(keys_on_their_way_ms);
}

bool TerminalDevice::wait_for_keys() {
    while (typed_ahead_.empty()) {
        if (stop_requested != 0) {
            return false;
        }
        if (suspend_requested != 0) {
            suspend();
        } else if (const std::optional<DecodedInput> decoded = decoder_.take()) {
            take_decoded(*decoded);
        } else {
            update_terminal();
            read_terminal_input();
        }
    }
    return true;
}

void TerminalDevice::read_terminal_input() {
    const KeyDecoder::Wait wait = decoder_.wait();
    const int timeout_ms = wait == KeyDecoder::Wait::escape_delay ? get_escdelay()
                           : wait == KeyDecoder::Wait::paste_gap  ? paste_gap_ms
                                                                  : signal_check_interval_ms;
    // Only the time cuts a sequence or a paste short: one that a signal (Ctrl-Z) broke into
    // goes on afterwards.
    if (const std::optional<char> first = next_byte(timeout_ms)) {
        feed_ready_input(*first);
    } else if (wait != KeyDecoder::Wait::forever && suspend_requested == 0 && stop_requested == 0) {
        decoder_.time_out();
    }
}

std::optional<char> TerminalDevice::next_byte(int timeout_ms) {
    for (;;) {
        wtimeout(keys_window_, timeout_ms);
        const int input = wgetch(keys_window_);
        if (input == ERR) {
            if (input_hung_up()) {
                terminal_hung_up = 1;
                stop_requested = 1;
            }
            return std::nullopt;
        }
        // With the keypad off, a resize is the only key code that ncurses makes.
        if (input != KEY_RESIZE) {
            return static_cast<char>(input);
        }
        repaint_all_ = true;
        update_terminal();
    }
}

// ncurses reads a byte per call, with a poll before it: at that rate a paste of megabytes
// takes most of a minute. What the terminal has sent besides the first byte is read at once.
void TerminalDevice::feed_ready_input(char first) {
    constexpr std::size_t read_size = std::size_t{16} * 1024;
    std::array<char, read_size> bytes{};
    bytes[0] = first;
    std::size_t length = 1;
    if (input_ready(0)) {
        const ssize_t result = ::read(STDIN_FILENO, bytes.data() + 1, bytes.size() - 1);
        length += result > 0 ? static_cast<std::size_t>(result) : 0;
    }
    decoder_.feed_bytes(std::string_view(bytes.data(), length));
}

void TerminalDevice::take_decoded(const DecodedInput& decoded) {
    if (const auto* paste = std::get_if<PastedText>(&decoded)) {
        type_paste(*paste);
        return;
    }
    const PcKey key = std::get<PcKey>(decoded);
    // Keys typed while the calculator cannot be seen are dropped, but Esc still ends it.
    if (terminal_too_small() && key != PcKey::character(key_escape)) {
        return;
    }
    typed_ahead_.push_back({key});
}

void TerminalDevice::type_paste(const PastedText& paste) {
    if (terminal_too_small()) {
        return;
    }
    const std::optional<std::string> keys = paste_keys_(paste);
    if (!keys) {
        ring();
        return;
    }
    bool first = true;
    for (const char key : *keys) {
        typed_ahead_.push_back({PcKey::character(static_cast<std::uint8_t>(key)), true, first});
        first = false;
    }
}

void TerminalDevice::suspend() {
    suspend_requested = 0;
    give_terminal_back();
    struct sigaction own {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &own);
    std::raise(SIGTSTP);
    // Resumed: the terminal is taken again, all of it repainted, with the cursor's shape.
    sigaction(SIGTSTP, &own, nullptr);
    set_modes(program_modes_);
    follow_size_change();
    take_terminal();
    update_terminal();
}

// While the program was stopped the shell had the terminal, and a resize signal went to the
// shell: curses learns a new size here, as from a resize while running, before anything is
// drawn for the old one.
void TerminalDevice::follow_size_change() {
    winsize size{};
    if (ioctl(fileno(output_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS)) {
        resize_term(size.ws_row, size.ws_col);
    }
}

std::uint8_t TerminalDevice::shift_state() {
#ifdef __linux__
    char lock_flags = 0;
    if (ioctl(STDIN_FILENO, KDGKBLED, &lock_flags) == 0 && (lock_flags & K_CAPSLOCK) != 0) {
        return caps_lock_bit;
    }
#endif
    return 0;
}

std::uint8_t TerminalDevice::video_mode() {
    return video_mode_of(palette_);
}

void TerminalDevice::set_cursor_shape(std::uint8_t start_line, std::uint8_t) {
    cursor_visible_ = (start_line & cursor_hidden_bit) == 0;
}

void TerminalDevice::ring() {
    // The terminal's bell, not the calculator's two tones (console/window.h).
    if (screen_ != nullptr && terminal_hung_up == 0) {
        line_->write(terminal_string("bel"));
        if (!keys_typed_ahead()) {
            line_->send(true);
        }
    }
}

void TerminalDevice::ring_bell() {
    ring();
}

void TerminalDevice::sound(unsigned) {
    if (!tone_sounding_) {
        ring();
    }
    tone_sounding_ = true;
}

void TerminalDevice::silence() {
    tone_sounding_ = false;
}

void TerminalDevice::wait_ms(unsigned milliseconds) {
    constexpr unsigned ms_per_second = 1000;
    constexpr long ns_per_ms = 1'000'000;
    timespec remaining{static_cast<time_t>(milliseconds / ms_per_second),
                       static_cast<long>(milliseconds % ms_per_second) * ns_per_ms};
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR && stop_requested == 0) {
    }
}

} // namespace rpn
