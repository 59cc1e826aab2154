// A model of the terminal that the pseudo-terminal benchmark drives: the cells an xterm shows
// after it has been sent a byte stream. It understands what ncurses sends for
// TERM=xterm-256color (cursor motion, erasing, inserting and deleting, scrolling regions,
// repeats, renditions, the alternate screen), so that the benchmark can tell which cells a key
// really changed. Sequences it does not know are counted, not guessed at, so a run can show
// that its count of changed cells is trustworthy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rpn::bench {

// How a cell is drawn. Colours are terminal colour numbers, or default_colour.
struct Rendition {
    static constexpr int default_colour = -1;
    int foreground = default_colour;
    int background = default_colour;
    bool bold = false;
    bool dim = false;
    bool italic = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    bool invisible = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
};

struct ModelCell {
    char32_t glyph = U' ';
    // The character set the glyph was written in: 'B' ASCII, '0' DEC line drawing.
    char charset = 'B';
    Rendition rendition{};
};

// Two cells look alike when a person cannot tell them apart: a blank shows only its
// background, unless it is underlined or reversed.
bool look_alike(const ModelCell& left, const ModelCell& right);

// Bytes that writing the cell's glyph takes in UTF-8 (one for a DEC line-drawing glyph).
std::size_t glyph_bytes(const ModelCell& cell);

class ScreenModel {
  public:
    ScreenModel(int columns, int rows);

    // Interprets the bytes as a terminal would; a sequence may be split across calls.
    void feed(std::string_view bytes);

    // Makes the model a terminal without xterm's late wrap (terminfo's xenl): a glyph in the
    // last column wraps at once, and in the bottom-right corner scrolls the screen.
    void wrap_at_once() { wraps_at_once_ = true; }

    // The cells shown now (the alternate screen while it is active), row by row.
    const std::vector<ModelCell>& cells() const { return *shown_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }

    // The shown screen as text rows, for checking that the model follows the program.
    std::string row_text(int row) const;

    // Glyphs written so far, each repeat counted.
    std::size_t glyphs_written() const { return glyphs_written_; }
    // Requests to erase the whole screen seen so far.
    std::size_t screen_clears() const { return screen_clears_; }
    // Escape sequences and control bytes that the model does not interpret.
    std::size_t unknown_sequences() const { return unknown_sequences_; }
    // The first few of them, escaped, for the report.
    const std::vector<std::string>& unknown_samples() const { return unknown_samples_; }

  private:
    enum class ParseState { ground, escape, escape_intermediate, control_sequence, string };

    void feed_byte(unsigned char byte);
    void on_control(unsigned char byte);
    void on_escape(unsigned char byte);
    void on_control_sequence(unsigned char final_byte);
    void on_mode(bool set);
    void on_rendition();
    void print(char32_t glyph);
    void note_unknown(std::string_view sequence);

    ModelCell& cell(int column, int row) { return (*shown_)[row * columns_ + column]; }
    ModelCell blank() const;
    void move_to(int column, int row);
    void line_feed();
    void reverse_line_feed();
    void scroll_up(int top, int count);
    void scroll_down(int top, int count);
    void erase_cells(int row, int from_column, int to_column);
    void erase_line(int mode);
    void erase_display(int mode);
    void use_alternate_screen(bool alternate);
    void reset();

    int parameter(std::size_t index, int missing) const;

    int columns_;
    int rows_;
    std::vector<ModelCell> main_screen_;
    std::vector<ModelCell> alternate_screen_;
    std::vector<ModelCell>* shown_;

    int cursor_column_ = 0;
    int cursor_row_ = 0;
    // The cursor stands past the last column; the next glyph wraps first.
    bool wrap_pending_ = false;
    Rendition rendition_{};
    std::array<char, 2> charsets_{'B', 'B'};
    int active_charset_ = 0;
    bool insert_mode_ = false;
    bool auto_wrap_ = true;
    bool wraps_at_once_ = false;
    int scroll_top_ = 0;
    int scroll_bottom_;
    ModelCell last_printed_{};

    struct SavedCursor {
        int column = 0;
        int row = 0;
        Rendition rendition{};
        std::array<char, 2> charsets{'B', 'B'};
        int active_charset = 0;
    } saved_cursor_{};

    ParseState parse_state_ = ParseState::ground;
    std::string sequence_;
    std::vector<int> parameters_;
    char private_marker_ = 0;
    std::string intermediates_;
    bool string_escape_ = false;
    char32_t utf8_code_ = 0;
    int utf8_remaining_ = 0;

    std::size_t glyphs_written_ = 0;
    std::size_t screen_clears_ = 0;
    std::size_t unknown_sequences_ = 0;
    std::vector<std::string> unknown_samples_;
};

// Cells that look different between two screens of the same size.
struct ScreenChange {
    std::size_t cells = 0;
    // Bytes that writing just those cells' glyphs takes.
    std::size_t glyph_bytes = 0;
};
ScreenChange compare_screens(const std::vector<ModelCell>& before,
                             const std::vector<ModelCell>& after);

// The fewest bytes that an xterm needs to go from one screen to the other, cursor included:
// the changed cells' glyphs, a cursor move before each run of them (the shortest of CUP, HPA
// and CUF), the colours where they change along the runs (one SGR for each colour that
// changes, 8 or 16 colours; anything else costs a reset and all again) and the move to the
// cursor at the end. Nothing else: no mode, no reset at the start.
std::size_t ideal_bytes(const std::vector<ModelCell>& before, const std::vector<ModelCell>& after,
                        int columns, int cursor_column, int cursor_row);

} // namespace rpn::bench
