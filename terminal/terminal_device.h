// The terminal device: the emulated PC screen shown on the user's terminal through ncurses,
// and the keyboard read from it. PC screen column c, row r is terminal column c, row r; the
// calculator needs columns 1-78 and rows 1-23 of it.
//
// Only this device and its helpers (terminal/terminal_*) include ncurses.
#pragma once

#include "terminal/device.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_output.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <termios.h>

struct screen;  // ncurses' SCREEN
struct _win_st; // NOLINT(bugprone-reserved-identifier): ncurses' own name for its WINDOW

namespace rpn {

// The program cannot run here: standard input or output is not a terminal, or TERM names
// no terminal that ncurses knows. what() is a one-line explanation for the user.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The signals whose default would end the process, which the device catches.
inline constexpr std::size_t stop_signal_count = 13;

// The signals' actions from before the device, which close puts back: once the terminal is
// given back, a signal (a pipe closed under what --print writes, say) acts as it would on any
// program.
struct SignalActions {
    std::array<struct sigaction, stop_signal_count> stop{};
    struct sigaction suspend {};
};

class TerminalDevice final : public Device {
  public:
    // Takes over the terminal on standard input and output (the controlling terminal for the
    // output when standard output is not a terminal): its own screen where the terminal has an
    // alternate screen (the user's contents come back on close), keys unbuffered and unechoed,
    // Ctrl-S and Ctrl-Q as keys, pasted text marked (bracketed paste) until close or
    // suspension.
    // A signal whose default would end the process (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1
    // and the others that can be caught) makes every later key read return Esc; SIGTSTP
    // (Ctrl-Z) gives the terminal back until the program is resumed.
    // A paste is handed up, as text, to paste_keys, which gives the keys that it types (the
    // device knows nothing of the text form of keys), or none for a paste that types nothing
    // and rings the bell.
    // Throws TerminalUnavailable before anything is drawn.
    using PasteKeys = std::function<std::optional<std::string>(const PastedText&)>;
    explicit TerminalDevice(PasteKeys paste_keys);
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Gives the terminal back as it was, unless it has gone (hung up); nothing is drawn
    // afterwards. A terminal without an alternate screen is left showing the screen with the
    // main window closed (see leave_behind), as after suspension. Later calls do nothing.
    void close();

    // What a terminal without an alternate screen is left showing when the device gives it
    // back: the screen with the main window closed, as whoever drew the window makes it. Without
    // it, the screen presented last.
    void leave_behind(std::function<ScreenImage()> screen) {
        screen_left_behind_ = std::move(screen);
    }

    void present(const ScreenImage& screen) override;
    // The screen that present() was given last: the one the user saw when the program ended.
    const ScreenImage& latest_screen() const { return latest_; }
    // Also shows a notice while the terminal is too small for the calculator, and repaints
    // after a resize; neither is a key. A paste is typed in one piece, as paste_keys reads it.
    std::optional<std::uint8_t> read_key(KeyWait wait) override;
    bool keys_waiting() override;
    void drop_rest_of_paste() override;
    void put_back_paste_start() override;
    // Caps Lock can be read on the Linux console only; elsewhere it reads as off.
    std::uint8_t shift_state() override;
    std::uint8_t video_mode() override;
    // A visible cursor is an underline where the terminal can set the cursor's shape.
    void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) override;
    void ring_bell() override;
    // A terminal has no tones: the bell rings once when a tone starts after a silence.
    void sound(unsigned frequency_hz) override;
    void silence() override;
    void wait_ms(unsigned milliseconds) override;

  private:
    // The checks before anything is touched: the terminal's name. Throws TerminalUnavailable.
    const char* check_terminal();
    // ncurses' screen on the terminal, keys unbuffered and unechoed, flow control off.
    void start_screen(const char* terminal_name);
    void set_modes(const termios& modes);
    // The terminal's own screen for the program, and its paste mode; the next update
    // repaints all.
    void take_terminal();
    bool terminal_too_small() const;
    bool keys_typed_ahead() const;
    // Brings the terminal up to latest_ (the changed cells and the cursor, or the size notice)
    // and sends what is written, until it is all sent or a key comes.
    void update_terminal();
    // Writes the image's changed cells, or all of them while repaint_all_ is set, and its
    // cursor, as far as the terminal's size allows.
    void draw_screen(const ScreenImage& image);
    void show_size_notice();
    void show_cursor_state();
    // Waits until typed_ahead_ holds a key; false once a stop signal has come.
    bool wait_for_keys();
    // Feeds the decoder what the terminal sent, or tells it that nothing came in time.
    void read_terminal_input();
    // One byte from ncurses, waiting at most timeout_ms; none on a timeout or a signal.
    std::optional<char> next_byte(int timeout_ms);
    // Feeds the decoder the byte and every byte that the terminal has sent after it.
    void feed_ready_input(char first);
    void take_decoded(const DecodedInput& decoded);
    void type_paste(const PastedText& paste);
    // Gives the terminal back while the program is stopped by SIGTSTP, and takes it again.
    void suspend();
    // Tells curses the terminal's size, which may have changed while the program was stopped.
    void follow_size_change();
    // Hands the terminal, if it is still there, to the shell as after Esc, for close and
    // suspension.
    void give_terminal_back();
    // Turns off what the device turned on in the terminal (bracketed paste, the cursor's
    // shape), for close and suspension.
    void release_terminal_modes();
    void ring();

    ::screen* screen_ = nullptr;
    // Where the screen is drawn: standard output, or the controlling terminal when standard
    // output is not a terminal (then opened here, and closed with the device).
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened_output_{nullptr, std::fclose};
    std::FILE* output_ = stdout;
    // The same terminal for ncurses, which sets its modes and reads its keys but draws nothing.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> curses_output_{nullptr, std::fclose};
    ::_win_st* keys_window_ = nullptr; // the window that keys are read for
    Palette palette_ = Palette::monochrome;
    std::optional<ScreenEncoder> encoder_;
    std::optional<TerminalOutput> line_; // every byte to the terminal goes through it
    termios shell_modes_{};              // the terminal's modes as the program found them
    termios program_modes_{};
    // The terminal's capability that sets the cursor's shape, or null.
    const char* cursor_shape_capability_ = nullptr;
    bool cursor_shape_set_ = false; // the underline was sent and must be undone on close
    // The terminal keeps its own contents while the program has the screen (an alternate
    // screen), and shows them again when the program ends.
    bool own_screen_ = false;

    SignalActions signal_actions_before_;
    std::function<ScreenImage()> screen_left_behind_;
    ScreenImage latest_;                          // the image that present() was given last
    bool screen_changed_ = false;                 // latest_ has not been drawn yet
    bool repaint_all_ = true;                     // the terminal's contents are unknown
    bool cursor_visible_ = true;                  // as set_cursor_shape asked
    std::optional<bool> cursor_visibility_shown_; // as last sent to the terminal

    PasteKeys paste_keys_;
    // A key decoded and not yet read, and where it came from.
    struct QueuedKey {
        PcKey key;
        bool pasted = false;       // typed by a paste
        bool begins_paste = false; // the first key of its paste
    };
    KeyDecoder decoder_;
    std::deque<QueuedKey> typed_ahead_; // keys typed ahead, and those of pastes
    QueuedKey last_key_read_{};         // a plain key when the last read gave none from the queue
    std::optional<std::uint8_t> pending_scan_code_; // second byte of an extended key
    bool tone_sounding_ = false;
};

} // namespace rpn
