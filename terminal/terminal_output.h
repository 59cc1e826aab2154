// How the emulated cells reach the terminal. ScreenEncoder works out the bytes that bring the
// terminal from what it shows to a new image: only the changed cells, each colour and
// attribute sent where it changes, the cheapest cursor move, runs of one glyph repeated or
// erased where the terminal can. TerminalOutput writes those bytes without ever blocking the
// program: a terminal that stops taking output (a stalled link, flow control) holds them while
// keys go on being read, and after a stop signal it gets a moment to take them, then no more.
#pragma once

#include "terminal/device.h"
#include "terminal/terminal_colours.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rpn {

// The terminal's ways of drawing, from terminfo, without padding; empty where it has none.
struct TerminalCapabilities {
    std::string cursor_address;     // cup: row, column (0-based)
    std::string column_address;     // hpa
    std::string row_address;        // vpa
    std::string cursor_right;       // cuf: count
    std::string cursor_left;        // cub: count
    std::string cursor_left_one;    // cub1
    std::string carriage_return;    // cr
    std::string clear_screen;       // clear: erases all and homes the cursor
    std::string clear_line_end;     // el
    std::string erase_characters;   // ech: count, the cursor stays
    std::string repeat_character;   // rep: character, count
    std::string reset_attributes;   // sgr0
    std::string original_colours;   // op
    std::string foreground;         // setaf, or setf when bgr_colours
    std::string background;         // setab, or setb when bgr_colours
    bool bgr_colours = false;       // setf/setb number colours blue-green-red
    std::string bold;               // bold
    std::string reverse;            // rev
    std::string blink;              // blink
    std::string line_drawing_on;    // smacs
    std::string line_drawing_off;   // rmacs
    std::string line_drawing_chars; // acsc: pairs of a curses letter and the terminal's byte
    std::string auto_margins_off;   // rmam
    std::string auto_margins_on;    // smam
    bool erases_in_colour = false;  // bce: erasing fills with the current background
    bool auto_margins = false;      // am: a glyph in the last column wraps
    bool wrap_glitch = false;       // xenl: ...only with the next glyph

    // Those of the terminal that ncurses has set up.
    static TerminalCapabilities of_terminal();
};

// The terminal's string capability of the name, without padding; empty where it has none.
std::string terminal_string(const char* name);

// The capability with its parameters put in (terminfo's tparm), without padding.
std::string with_parameters(const std::string& capability, int first, int second = 0);

class ScreenEncoder {
  public:
    ScreenEncoder(TerminalCapabilities capabilities, Palette palette, bool unicode_glyphs);

    // The bytes that make the terminal show the image, over columns x rows of it from the top
    // left, and put the cursor at the image's cursor. The first call, and the first after
    // forget, repaints all; later ones send only the cells that differ from the image before.
    std::string update(const ScreenImage& image, int columns, int rows);

    // The terminal's contents, rendition and cursor are no longer known (it was given back,
    // or showed something else): the next update repaints all.
    void forget();

    // The bytes that put the terminal's own colours and attributes back.
    std::string reset_rendition();

    // The bytes that show the text alone at the top left of a blank terminal of the size; the
    // next update repaints all.
    std::string notice(std::string_view text, int columns, int rows);

  private:
    struct Look {
        CellLook cell;
        bool line_drawing = false;
        friend bool operator==(const Look&, const Look&) = default;
    };
    struct Glyph {
        std::string bytes;
        Look look;
    };
    struct Position {
        int column; // 0-based, as terminfo counts
        int row;
    };
    Glyph glyph_of(Cell cell) const;
    void repaint_blank(std::string& out);
    bool differs(const ScreenImage& image, int column, int row) const;
    void draw_row(std::string& out, const ScreenImage& image, int row, int columns);
    int draw_run(std::string& out, const ScreenImage& image, int row, int column, int columns);
    bool run_can_erase(Cell cell, int end) const;
    std::string run_at_once(const Glyph& glyph, bool erasing, int length, int end) const;
    void write_glyph(std::string& out, const ScreenImage& image, const Glyph& glyph, Position at);
    void move_to(std::string& out, const ScreenImage& image, Position target);
    std::string cheapest_move(Position target) const;
    std::string look_change(const std::optional<Look>& from_look, const Look& to) const;
    std::string colour_change(const CellLook* kept, const CellLook& to) const;
    void set_look(std::string& out, const Look& to);
    bool is_bottom_right(Position at) const;
    std::string written_at(const std::string& bytes, Position at) const;

    TerminalCapabilities capabilities_;
    Palette palette_;
    bool unicode_glyphs_;
    std::array<char, 128> line_drawing_{}; // the terminal's byte for each curses letter, or 0
    std::optional<ScreenImage> shown_;     // what the terminal shows, if known
    std::optional<Look> look_;             // the terminal's rendition, if known
    std::optional<Position> cursor_;       // the terminal's cursor, if known
    bool every_cell_differs_ = true;       // what the terminal shows is not known cell by cell
    int terminal_columns_ = 0;
    int terminal_rows_ = 0;
};

// Bytes on their way to the terminal, written without blocking.
class TerminalOutput {
  public:
    // Writes to the terminal open as terminal_fd, through a file description of its own so
    // that the shell's stays as it is; input_fd is watched for keys. stopping tells that the
    // program is ending: from then on the terminal has at most stop_grace to take what is
    // written, in all.
    TerminalOutput(int terminal_fd, int input_fd, bool (*stopping)());
    ~TerminalOutput();
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    void write(std::string_view bytes);

    enum class Sent { all, key_came, given_up };
    // Sends what is written, waiting while the terminal takes it; with keys_stop_it, until a
    // key comes too (the rest is kept for later). Bytes the terminal has not taken by the
    // stop's deadline, or that it cannot take at all (it has gone), are dropped.
    Sent send(bool keys_stop_it);

    bool empty() const { return pending_.empty(); }

    static constexpr std::chrono::milliseconds stop_grace{300};

  private:
    // Writes what the terminal takes now; false when it cannot take any more at all.
    bool write_some();
    void drop_pending();

    int fd_;
    bool own_description_; // fd_ is a description of our own, always non-blocking
    int input_fd_;
    bool (*stopping_)();
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::string pending_;
    std::size_t sent_ = 0; // bytes of pending_ written already
    bool dropped_ = false; // bytes were dropped, perhaps in the middle of a sequence
};

} // namespace rpn
