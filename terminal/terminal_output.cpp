#include "terminal/terminal_output.h"

#include "model/utf8.h"
#include "terminal/cp437.h"
#include "terminal/terminal_glyphs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
// ncurses last: its macros would clash with the standard headers.
#include "terminal/terminal_curses.h"

namespace rpn {

namespace {

// The capability without its padding, such as vt100's "$<5>" after a cursor move: a delay that
// only a terminal on a slow line needs.
std::string without_padding(std::string_view capability) {
    std::string text;
    while (!capability.empty()) {
        const std::size_t padding = capability.find("$<");
        const std::size_t padding_end = capability.find('>', padding);
        if (padding == std::string_view::npos || padding_end == std::string_view::npos) {
            text += capability;
            break;
        }
        text += capability.substr(0, padding);
        capability.remove_prefix(padding_end + 1);
    }
    return text;
}

} // namespace

std::string terminal_string(const char* name) {
    const char* value = tigetstr(name);
    // ncurses gives (char*)-1 for a name that is no string capability.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) {
        return {};
    }
    return without_padding(value);
}

namespace {

bool flag_capability(const char* name) {
    return tigetflag(name) > 0;
}

// setf and setb number the colours with blue as 1 and red as 4, the other way round from ANSI.
int bgr_colour(int ansi) {
    constexpr int red = 1;
    constexpr int blue = 4;
    return (ansi & ~(red | blue)) | ((ansi & red) != 0 ? blue : 0) | ((ansi & blue) != 0 ? red : 0);
}

// What a curses line-drawing letter looks like on a terminal that has no line drawing.
char line_stand_in(char letter) {
    switch (letter) {
    case 'q':
        return '-';
    case 'x':
        return '|';
    default:
        return '+';
    }
}

// A blank shows only its background: a space with another foreground looks the same.
bool look_alike(Cell left, Cell right) {
    constexpr int background_bits = 0x70;
    return left == right ||
           (left.character == ' ' && right.character == ' ' &&
            (left.attribute & background_bits) == (right.attribute & background_bits));
}

// Moves cheaper than rewriting this many cells are not looked for.
constexpr int longest_bridge = 8;
// A run of one glyph this long or longer may be repeated or erased instead of written out.
constexpr int shortest_run = 4;

} // namespace

TerminalCapabilities TerminalCapabilities::of_terminal() {
    TerminalCapabilities capabilities;
    capabilities.cursor_address = terminal_string("cup");
    capabilities.column_address = terminal_string("hpa");
    capabilities.row_address = terminal_string("vpa");
    capabilities.cursor_right = terminal_string("cuf");
    capabilities.cursor_left = terminal_string("cub");
    capabilities.cursor_left_one = terminal_string("cub1");
    capabilities.carriage_return = terminal_string("cr");
    capabilities.clear_screen = terminal_string("clear");
    capabilities.clear_line_end = terminal_string("el");
    capabilities.erase_characters = terminal_string("ech");
    capabilities.repeat_character = terminal_string("rep");
    capabilities.reset_attributes = terminal_string("sgr0");
    capabilities.original_colours = terminal_string("op");
    capabilities.foreground = terminal_string("setaf");
    capabilities.background = terminal_string("setab");
    if (capabilities.foreground.empty() || capabilities.background.empty()) {
        capabilities.foreground = terminal_string("setf");
        capabilities.background = terminal_string("setb");
        capabilities.bgr_colours = true;
    }
    capabilities.bold = terminal_string("bold");
    capabilities.reverse = terminal_string("rev");
    capabilities.blink = terminal_string("blink");
    capabilities.line_drawing_on = terminal_string("smacs");
    capabilities.line_drawing_off = terminal_string("rmacs");
    capabilities.line_drawing_chars = terminal_string("acsc");
    capabilities.auto_margins_off = terminal_string("rmam");
    capabilities.auto_margins_on = terminal_string("smam");
    capabilities.erases_in_colour = flag_capability("bce");
    capabilities.auto_margins = flag_capability("am");
    capabilities.wrap_glitch = flag_capability("xenl");
    return capabilities;
}

std::string with_parameters(const std::string& capability, int first, int second) {
    if (capability.empty()) {
        return {};
    }
    const char* expanded = tiparm(capability.c_str(), first, second);
    return expanded == nullptr ? std::string() : std::string(expanded);
}

ScreenEncoder::ScreenEncoder(TerminalCapabilities capabilities, Palette palette,
                             bool unicode_glyphs)
    : capabilities_(std::move(capabilities)), palette_(palette), unicode_glyphs_(unicode_glyphs) {
    const std::string& pairs = capabilities_.line_drawing_chars;
    if (capabilities_.line_drawing_on.empty()) {
        return;
    }
    for (std::size_t index = 0; index + 1 < pairs.size(); index += 2) {
        const auto letter = static_cast<unsigned char>(pairs[index]);
        if (letter < line_drawing_.size()) {
            line_drawing_[letter] = pairs[index + 1];
        }
    }
}

void ScreenEncoder::forget() {
    shown_.reset();
    look_.reset();
    cursor_.reset();
}

std::string ScreenEncoder::reset_rendition() {
    look_.reset();
    return capabilities_.original_colours + capabilities_.reset_attributes;
}

ScreenEncoder::Glyph ScreenEncoder::glyph_of(Cell cell) const {
    Glyph glyph{{}, {cell_look(cell.attribute, palette_), false}};
    if (unicode_glyphs_) {
        append_utf8(glyph.bytes, cp437_to_unicode[cell.character]);
        return glyph;
    }
    const FallbackGlyph fallback = fallback_glyph(cell.character);
    if (!fallback.line_drawing) {
        glyph.bytes.assign(1, fallback.character);
    } else if (const char drawn = line_drawing_[static_cast<unsigned char>(fallback.character)];
               drawn != 0) {
        glyph.bytes.assign(1, drawn);
        glyph.look.line_drawing = true;
    } else {
        glyph.bytes.assign(1, line_stand_in(fallback.character));
    }
    return glyph;
}

std::string ScreenEncoder::update(const ScreenImage& image, int columns, int rows) {
    terminal_columns_ = columns;
    terminal_rows_ = rows;
    const int drawn_columns = std::min(columns, screen_columns);
    const int drawn_rows = std::min(rows, screen_rows);
    std::string out;
    if (!shown_) {
        repaint_blank(out);
    }
    // The cursor's own row first: it needs no move to begin, often not even a colour.
    const int first_row = cursor_ && cursor_->row < drawn_rows ? cursor_->row : -1;
    if (first_row >= 0) {
        draw_row(out, image, first_row, drawn_columns);
    }
    for (int row = 0; row < drawn_rows; ++row) {
        if (row != first_row) {
            draw_row(out, image, row, drawn_columns);
        }
    }
    move_to(out, image,
            {std::min(image.cursor_column, drawn_columns) - 1,
             std::min(image.cursor_row, drawn_rows) - 1});
    shown_ = image;
    every_cell_differs_ = false;
    return out;
}

// Erases the terminal in the colours of a fresh screen where it can, and takes it to show the
// blanks of a fresh screen; else every cell is drawn. Past the screen, on a larger terminal,
// the cells keep the terminal's own colours: there it is erased in them.
void ScreenEncoder::repaint_blank(std::string& out) {
    every_cell_differs_ = true;
    if (capabilities_.clear_screen.empty()) {
        return;
    }
    const bool larger = terminal_columns_ > screen_columns || terminal_rows_ > screen_rows;
    const bool erases_as_fresh_screen = capabilities_.erases_in_colour && !larger;
    set_look(out, larger ? Look{} : glyph_of(Cell{}).look);
    out += capabilities_.clear_screen;
    cursor_ = Position{0, 0};
    if (erases_as_fresh_screen) {
        shown_ = ScreenImage{};
        every_cell_differs_ = false;
    }
}

bool ScreenEncoder::differs(const ScreenImage& image, int column, int row) const {
    const std::size_t index = ScreenImage::index_of(column + 1, row + 1);
    return every_cell_differs_ || !shown_ || !look_alike(shown_->cells[index], image.cells[index]);
}

void ScreenEncoder::draw_row(std::string& out, const ScreenImage& image, int row, int columns) {
    int column = 0;
    while (column < columns) {
        column =
            differs(image, column, row) ? draw_run(out, image, row, column, columns) : column + 1;
    }
}

// Draws the changed cell and, where it pays, the cells of the same glyph after it at once;
// returns the column after those drawn.
int ScreenEncoder::draw_run(std::string& out, const ScreenImage& image, int row, int column,
                            int columns) {
    const Cell cell = image.at(column + 1, row + 1);
    int end = column + 1;
    while (end < columns && image.at(end + 1, row + 1) == cell) {
        ++end;
    }
    // The run's last cells may show the glyph already.
    while (end > column + 1 && !differs(image, end - 1, row)) {
        --end;
    }
    const int length = end - column;
    const Glyph glyph = glyph_of(cell);
    if (length < shortest_run || is_bottom_right({end - 1, row})) {
        write_glyph(out, image, glyph, {column, row});
        return column + 1;
    }
    const std::size_t written_out = glyph.bytes.size() * static_cast<std::size_t>(length);
    const bool erasing = run_can_erase(cell, end);
    const std::string shorter = run_at_once(glyph, erasing, length, end);
    // An erase in the middle of a row leaves the cursor to be moved past the run.
    const std::size_t move_past = erasing && end < terminal_columns_
                                      ? with_parameters(capabilities_.cursor_right, length).size()
                                      : 0;
    if (shorter.empty() || shorter.size() + move_past >= written_out) {
        write_glyph(out, image, glyph, {column, row});
        return column + 1;
    }
    move_to(out, image, {column, row});
    set_look(out, glyph.look);
    out += shorter;
    // An erase leaves the cursor where it was; a repeat moves it past the run.
    if (erasing) {
        cursor_ = Position{column, row};
    } else if (end < terminal_columns_) {
        cursor_ = Position{end, row};
    } else {
        cursor_.reset();
    }
    return end;
}

// The run of the glyph in one sequence: erased, or the glyph repeated; empty where the
// terminal has no way.
std::string ScreenEncoder::run_at_once(const Glyph& glyph, bool erasing, int length,
                                       int end) const {
    if (erasing) {
        return end == terminal_columns_ ? capabilities_.clear_line_end
                                        : with_parameters(capabilities_.erase_characters, length);
    }
    return glyph.bytes.size() == 1
               ? with_parameters(capabilities_.repeat_character,
                                 static_cast<unsigned char>(glyph.bytes[0]), length)
               : std::string();
}

// A run of blanks is erased in its colour where the terminal erases in colour: to the end of
// the line where that is the end of the run, else the run alone.
bool ScreenEncoder::run_can_erase(Cell cell, int end) const {
    if (cell.character != ' ' || !capabilities_.erases_in_colour ||
        palette_ == Palette::monochrome) {
        return false;
    }
    return end == terminal_columns_ ? !capabilities_.clear_line_end.empty()
                                    : !capabilities_.erase_characters.empty();
}

bool ScreenEncoder::is_bottom_right(Position at) const {
    return at.column == terminal_columns_ - 1 && at.row == terminal_rows_ - 1;
}

// A glyph in the bottom-right corner would scroll a terminal that wraps at once: there it is
// written with the wrap turned off, or not at all (none) where the terminal cannot do that.
std::string ScreenEncoder::written_at(const std::string& bytes, Position at) const {
    if (!is_bottom_right(at) || !capabilities_.auto_margins || capabilities_.wrap_glitch) {
        return bytes;
    }
    return capabilities_.auto_margins_off.empty()
               ? std::string()
               : capabilities_.auto_margins_off + bytes + capabilities_.auto_margins_on;
}

void ScreenEncoder::write_glyph(std::string& out, const ScreenImage& image, const Glyph& glyph,
                                Position at) {
    move_to(out, image, at);
    set_look(out, glyph.look);
    const std::string written = written_at(glyph.bytes, at);
    if (written.empty()) {
        return;
    }
    out += written;
    // Past the last column the cursor waits to wrap, or has wrapped: an absolute move is sure.
    if (at.column + 1 >= terminal_columns_) {
        cursor_.reset();
    } else {
        cursor_ = Position{at.column + 1, at.row};
    }
}

// Moves the cursor the cheapest way, which on its own row may be to write the few cells on
// the way over again.
void ScreenEncoder::move_to(std::string& out, const ScreenImage& image, Position target) {
    if (cursor_ && cursor_->column == target.column && cursor_->row == target.row) {
        return;
    }
    const std::string move = cheapest_move(target);
    if (cursor_ && shown_ && cursor_->row == target.row && cursor_->column < target.column &&
        target.column - cursor_->column <= longest_bridge) {
        std::string bridge;
        std::optional<Look> look = look_;
        for (int column = cursor_->column; column < target.column; ++column) {
            const Glyph glyph = glyph_of(image.at(column + 1, target.row + 1));
            if (look != glyph.look) {
                bridge += look_change(look, glyph.look);
                look = glyph.look;
            }
            bridge += glyph.bytes;
        }
        if (bridge.size() < move.size()) {
            out += bridge;
            look_ = look;
            cursor_ = target;
            return;
        }
    }
    out += move;
    cursor_ = target;
}

std::string ScreenEncoder::cheapest_move(Position target) const {
    const TerminalCapabilities& c = capabilities_;
    std::string best = with_parameters(c.cursor_address, target.row, target.column);
    const auto consider = [&best](std::string candidate, bool possible) {
        if (possible && !candidate.empty() && candidate.size() < best.size()) {
            best = std::move(candidate);
        }
    };
    if (!cursor_) {
        return best;
    }
    const int right = target.column - cursor_->column;
    if (cursor_->row == target.row) {
        consider(with_parameters(c.column_address, target.column), true);
        consider(with_parameters(c.cursor_right, right), right > 0);
        consider(with_parameters(c.cursor_left, -right), right < 0);
        std::string steps_back;
        for (int step = 0; step < -right && step < longest_bridge; ++step) {
            steps_back += c.cursor_left_one;
        }
        consider(steps_back, right < 0 && -right < longest_bridge);
        consider(c.carriage_return, target.column == 0);
        consider(c.carriage_return + with_parameters(c.cursor_right, target.column),
                 target.column > 0 && !c.carriage_return.empty());
    } else {
        consider(with_parameters(c.row_address, target.row), right == 0);
        consider(c.carriage_return + with_parameters(c.row_address, target.row),
                 target.column == 0 && !c.row_address.empty());
    }
    return best;
}

std::string ScreenEncoder::look_change(const std::optional<Look>& from_look, const Look& to) const {
    const TerminalCapabilities& c = capabilities_;
    const CellLook* from = from_look ? &from_look->cell : nullptr;
    // Attributes go off, and colours back to the terminal's own, only all at once.
    const bool reset = from == nullptr || (from->bold && !to.cell.bold) ||
                       (from->reverse && !to.cell.reverse) || (from->blink && !to.cell.blink) ||
                       (from->colours && !to.cell.colours);
    std::string change = reset ? c.reset_attributes : std::string();
    const CellLook* kept = reset ? nullptr : from;
    const auto turn_on = [&](bool wanted, bool on, const std::string& capability) {
        if (wanted && !on) {
            change += capability;
        }
    };
    turn_on(to.cell.bold, kept != nullptr && kept->bold, c.bold);
    turn_on(to.cell.reverse, kept != nullptr && kept->reverse, c.reverse);
    turn_on(to.cell.blink, kept != nullptr && kept->blink, c.blink);
    change += colour_change(kept, to.cell);
    // A reset ends line drawing too.
    const bool line_drawing = !reset && from_look->line_drawing;
    if (to.line_drawing != line_drawing) {
        change += to.line_drawing ? c.line_drawing_on : c.line_drawing_off;
    }
    return change;
}

// The colours of the look that the terminal does not have already (none when kept is null).
std::string ScreenEncoder::colour_change(const CellLook* kept, const CellLook& to) const {
    const TerminalCapabilities& c = capabilities_;
    if (!to.colours) {
        return {};
    }
    const auto colour = [&c](const std::string& capability, short number) {
        return with_parameters(capability, c.bgr_colours ? bgr_colour(number) : number);
    };
    const bool had = kept != nullptr && kept->colours;
    std::string change;
    if (!had || kept->colours->foreground != to.colours->foreground) {
        change += colour(c.foreground, to.colours->foreground);
    }
    if (!had || kept->colours->background != to.colours->background) {
        change += colour(c.background, to.colours->background);
    }
    return change;
}

void ScreenEncoder::set_look(std::string& out, const Look& to) {
    if (look_ != to) {
        out += look_change(look_, to);
        look_ = to;
    }
}

std::string ScreenEncoder::notice(std::string_view text, int columns, int rows) {
    terminal_columns_ = columns;
    terminal_rows_ = rows;
    std::string out;
    const Cell blank{};
    set_look(out, glyph_of(blank).look);
    const auto width = static_cast<std::size_t>(std::max(columns, 0));
    const std::string_view shown = text.substr(0, width);
    if (capabilities_.erases_in_colour && !capabilities_.clear_screen.empty()) {
        out += capabilities_.clear_screen;
        out += shown;
    } else {
        // Where erasing takes the terminal's own colours, every cell is written.
        for (int row = 0; row < rows; ++row) {
            std::string line(row == 0 ? shown : std::string_view());
            line.resize(width, ' ');
            // The bottom-right corner, written as any glyph there is.
            const std::string corner =
                row == rows - 1 && !line.empty() ? line.substr(line.size() - 1) : "";
            line.resize(line.size() - corner.size());
            out += with_parameters(capabilities_.cursor_address, row, 0);
            out += line;
            out += corner.empty() ? corner : written_at(corner, {columns - 1, row});
        }
        // Where it cannot be hidden, the cursor stands after the text, as after a clear.
        out += with_parameters(capabilities_.cursor_address, 0,
                               static_cast<int>(std::min(shown.size(), width - 1)));
    }
    shown_.reset();
    cursor_.reset();
    return out;
}

namespace {

// A file description of the terminal's own, so that its O_NONBLOCK leaves the shell's alone;
// -1 when the terminal cannot be opened again.
int open_own_description(int terminal_fd) {
    struct stat terminal {};
    if (fstat(terminal_fd, &terminal) != 0) {
        return -1;
    }
    std::array<char, PATH_MAX> name{};
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(terminal_fd);
    const std::array<const char*, 2> paths{
        ttyname_r(terminal_fd, name.data(), name.size()) == 0 ? name.data() : nullptr,
        by_descriptor.c_str()};
    for (const char* path : paths) {
        if (path == nullptr) {
            continue;
        }
        const int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        struct stat opened {};
        if (fd >= 0 && fstat(fd, &opened) == 0 && opened.st_rdev == terminal.st_rdev) {
            return fd;
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    return -1;
}

// Longest that a wait for the terminal goes without looking for a stop that came just before.
constexpr int stop_check_interval_ms = 100;
// Cancels an escape sequence that dropped bytes may have cut short.
constexpr char cancel_sequence = '\x18';

} // namespace

TerminalOutput::TerminalOutput(int terminal_fd, int input_fd, bool (*stopping)())
    : fd_(open_own_description(terminal_fd)), own_description_(fd_ >= 0), input_fd_(input_fd),
      stopping_(stopping) {
    if (!own_description_) {
        fd_ = terminal_fd;
    }
}

TerminalOutput::~TerminalOutput() {
    if (own_description_) {
        close(fd_);
    }
}

void TerminalOutput::write(std::string_view bytes) {
    if (dropped_) {
        pending_ += cancel_sequence;
        dropped_ = false;
    }
    pending_ += bytes;
}

bool TerminalOutput::write_some() {
    while (sent_ < pending_.size()) {
        const int flags = own_description_ ? 0 : fcntl(fd_, F_GETFL);
        if (!own_description_) {
            fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
        }
        const ssize_t written = ::write(fd_, pending_.data() + sent_, pending_.size() - sent_);
        const int error = errno;
        if (!own_description_) {
            fcntl(fd_, F_SETFL, flags);
        }
        if (written > 0) {
            sent_ += static_cast<std::size_t>(written);
        } else if (written < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) {
            return true;
        } else {
            return false;
        }
    }
    return true;
}

void TerminalOutput::drop_pending() {
    dropped_ = dropped_ || sent_ < pending_.size();
    pending_.clear();
    sent_ = 0;
}

TerminalOutput::Sent TerminalOutput::send(bool keys_stop_it) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        if (!deadline_ && stopping_()) {
            deadline_ = Clock::now() + stop_grace;
        }
        if (!write_some()) {
            drop_pending();
            return Sent::given_up;
        }
        if (sent_ == pending_.size()) {
            pending_.clear();
            sent_ = 0;
            return Sent::all;
        }
        int wait_ms = stop_check_interval_ms;
        if (deadline_) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - Clock::now());
            if (left.count() <= 0) {
                drop_pending();
                return Sent::given_up;
            }
            wait_ms = std::min(wait_ms, static_cast<int>(left.count()));
        }
        std::array<pollfd, 2> watched{
            {{fd_, POLLOUT, 0}, {keys_stop_it ? input_fd_ : -1, POLLIN, 0}}};
        if (poll(watched.data(), watched.size(), wait_ms) > 0 && watched[1].revents != 0) {
            return Sent::key_came;
        }
    }
}

} // namespace rpn
