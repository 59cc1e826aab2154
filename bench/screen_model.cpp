// The terminal model. Coordinates are 0-based columns and rows of the shown screen; the
// scrolling region is the rows scroll_top_ to scroll_bottom_, inclusive. The parser follows the
// usual VT state machine: ground (text and control bytes), escape, escape with an intermediate
// (character set designation), control sequence (CSI) and strings (OSC, DCS), which are skipped.
#include "bench/screen_model.h"

#include <algorithm>
#include <optional>

namespace rpn::bench {

namespace {

constexpr unsigned char escape = 0x1b;
constexpr std::size_t unknown_sample_limit = 8;
constexpr int tab_width = 8;
// A colour given as red, green and blue, kept apart from the palette numbers.
constexpr int direct_colour_base = 0x1000000;

// The lead byte carries the length and the top bits, and each later byte carries six more. U+2500
// takes the three-byte branch: 0xe0 | 2, then 0x80 | 0x14, then 0x80, giving e2 94 80.
void append_utf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xc0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xe0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        text += static_cast<char>(0xf0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// The colour a blank cell shows; reverse video shows the foreground there.
int shown_background(const Rendition& rendition) {
    // These two stand for the terminal's own default colours. They are negative so that they match
    // no palette number, and different from each other so that a reversed default blank does not
    // equal an ordinary one.
    constexpr int default_foreground_shown = -2;
    constexpr int default_background_shown = -3;
    if (rendition.reverse) {
        return rendition.foreground == Rendition::default_colour ? default_foreground_shown
                                                                 : rendition.foreground;
    }
    return rendition.background == Rendition::default_colour ? default_background_shown
                                                             : rendition.background;
}

bool is_plain_blank(const ModelCell& cell) {
    // Reverse video does not disqualify a blank here, because shown_background() already accounts
    // for it. The character set and attributes such as bold leave no mark on an empty cell, so
    // they are not compared.
    return cell.glyph == U' ' && !cell.rendition.underline;
}

// Private modes that change nothing the model keeps: cursor keys, column mode, smooth scroll,
// screen reverse (a flash), origin mode, cursor blink and visibility, meta key, bracketed paste,
// mouse reports, left-right margins.
bool is_ignored_private_mode(int mode) {
    switch (mode) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 12:
    case 25:
    case 69:
    case 1000:
    case 1002:
    case 1003:
    case 1005:
    case 1006:
    case 1034:
    case 1036:
    case 1039:
    case 2004:
        return true;
    default:
        return false;
    }
}

} // namespace

bool look_alike(const ModelCell& left, const ModelCell& right) {
    if (is_plain_blank(left) && is_plain_blank(right)) {
        // A reversed blank with foreground 4 and an ordinary blank with background 4 both yield 4,
        // so they count as the same although their renditions differ.
        return shown_background(left.rendition) == shown_background(right.rendition);
    }
    // The character set matters because the glyph is stored as the byte that was sent: a q written
    // in set '0' is a line, the same q in set 'B' is a letter.
    return left.glyph == right.glyph && left.charset == right.charset &&
           left.rendition == right.rendition;
}

std::size_t glyph_bytes(const ModelCell& cell) {
    std::string encoded;
    append_utf8(encoded, cell.glyph);
    return encoded.size();
}

ScreenChange compare_screens(const std::vector<ModelCell>& before,
                             const std::vector<ModelCell>& after) {
    ScreenChange change;
    // Both screens must have the same size: before is indexed by the positions of after without a
    // check.
    for (std::size_t index = 0; index < after.size(); ++index) {
        if (!look_alike(before[index], after[index])) {
            ++change.cells;
            change.glyph_bytes += glyph_bytes(after[index]);
        }
    }
    return change;
}

namespace {

std::size_t digits(int number) {
    return std::to_string(number).size();
}

// CSI, the number and the final byte.
std::size_t sequence_bytes(int number) {
    // The three fixed bytes are Esc, the bracket and the final byte, so column 10 costs 3 + 2 = 5.
    return 3 + digits(number);
}

// Columns and rows come in 0-based and are priced 1-based, as they are sent. From column 7 to
// column 9 in row 4, CUP costs 4 + 1 + 2 = 7, HPA 3 + 2 = 5 and CUF by two 3 + 1 = 4, so the
// result is 4.
std::size_t move_bytes(int from_column, int from_row, int to_column, int to_row) {
    if (from_row == to_row && from_column == to_column) {
        return 0;
    }
    const std::size_t absolute = 4 + digits(to_row + 1) + digits(to_column + 1);
    if (from_row != to_row) {
        return absolute;
    }
    // HPA and CUF keep the row, so they compete with CUP just when the row stays the same; CUF
    // also needs a target to the right.
    std::size_t best = std::min(absolute, sequence_bytes(to_column + 1));
    if (to_column > from_column) {
        best = std::min(best, sequence_bytes(to_column - from_column));
    }
    return best;
}

// SGR numbers of a colour: 30-37, 90-97 (40-47, 100-107) for the 16, 38;5;n for the others.
std::size_t colour_bytes(int colour) {
    // Foreground 4 is sent as 34 and costs 3 + 2 = 5, foreground 12 as 94 and also costs 5, and
    // colour 196 needs the longer form, 8 + 3 = 11.
    return colour < 16 ? 3 + digits(colour < 8 ? 30 + colour : 90 + colour - 8)
                       : 8 + digits(colour);
}

std::size_t rendition_bytes(const std::optional<Rendition>& from, const Rendition& to) {
    // This copy of the target takes over the old colours, so comparing it with the old rendition
    // tells whether an attribute differs. Such a difference is priced as a reset followed by the
    // attributes that are on, while a change of colour alone needs no reset.
    Rendition plain_colours = to;
    if (from) {
        plain_colours.foreground = from->foreground;
        plain_colours.background = from->background;
    }
    const bool reset = !from || !(plain_colours == *from);
    std::size_t bytes = reset ? 3 : 0; // CSI m
    // An attribute costs four bytes: Esc, the bracket, one digit and m. Going from plain to bold
    // with foreground 4 therefore costs 3 + 4 + 5 = 12.
    const auto attribute = [&bytes](bool on) { bytes += on ? 4 : 0; };
    if (reset) {
        attribute(to.bold);
        attribute(to.dim);
        attribute(to.italic);
        attribute(to.underline);
        attribute(to.blink);
        attribute(to.reverse);
        attribute(to.invisible);
    }
    // A reset also drops the colours, so they are paid for again even when unchanged. Testing
    // reset first matters: it is true when from is empty, which keeps from-> from being evaluated
    // then.
    if (to.foreground != Rendition::default_colour &&
        (reset || from->foreground != to.foreground)) {
        bytes += colour_bytes(to.foreground);
    }
    if (to.background != Rendition::default_colour &&
        (reset || from->background != to.background)) {
        bytes += colour_bytes(to.background);
    }
    return bytes;
}

} // namespace

std::size_t ideal_bytes(const std::vector<ModelCell>& before, const std::vector<ModelCell>& after,
                        int columns, int cursor_column, int cursor_row) {
    std::size_t bytes = 0;
    // Empty until the first changed cell, so that cell pays for its full rendition, starting with
    // a reset. Later cells pay just for the difference from the last cell written, even across a
    // gap of unchanged cells.
    std::optional<Rendition> rendition;
    // A row of -1 equals no real row, so the first move is priced as a full CUP. With two
    // identical screens, the move to the final cursor position is the whole cost.
    int column = -1; // where the cursor stands: unknown at first
    int row = -1;
    for (std::size_t index = 0; index < after.size(); ++index) {
        if (look_alike(before[index], after[index])) {
            continue;
        }
        const int cell_column = static_cast<int>(index) % columns;
        const int cell_row = static_cast<int>(index) / columns;
        // Inside a run the cursor already stands on the cell, because the previous glyph advanced
        // it by one, and the move costs 0. A run that continues on the next row pays for a CUP, as
        // its row number differs.
        bytes += move_bytes(column, row, cell_column, cell_row);
        if (!rendition || !(*rendition == after[index].rendition)) {
            bytes += rendition_bytes(rendition, after[index].rendition);
            rendition = after[index].rendition;
        }
        bytes += glyph_bytes(after[index]);
        column = cell_column + 1;
        row = cell_row;
    }
    return bytes + move_bytes(column, row, cursor_column, cursor_row);
}

// Both dimensions must be at least 1, since the cursor is clamped to 0 up to columns - 1 and rows
// - 1. shown_ points at one of the object's own two screens, so switching screens moves a pointer
// and copies no cells.
ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns), rows_(rows), main_screen_(columns * rows),
      alternate_screen_(columns * rows), shown_(&main_screen_), scroll_bottom_(rows - 1) {}

void ScreenModel::feed(std::string_view bytes) {
    for (const char byte : bytes) {
        // char may be signed; the cast keeps bytes from 0x80 up positive for the range tests. The
        // parser's progress lives in members, which is what lets a sequence or a UTF-8 character
        // continue in the next call.
        feed_byte(static_cast<unsigned char>(byte));
    }
}

// Line-drawing cells appear as the letters that were sent, since the character set is not applied.
// The row must lie within the screen; it is not checked.
std::string ScreenModel::row_text(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
        append_utf8(text, (*shown_)[row * columns_ + column].glyph);
    }
    return text;
}

void ScreenModel::feed_byte(unsigned char byte) {
    switch (parse_state_) {
    case ParseState::ground:
        // Decoding collects six bits for each continuation byte and prints when none is left to
        // come. For c3 a9 the lead byte leaves 3, then (3 << 6) | 0x29 gives 0xe9.
        if (utf8_remaining_ > 0 && (byte & 0xc0) == 0x80) {
            utf8_code_ = (utf8_code_ << 6) | (byte & 0x3f);
            if (--utf8_remaining_ == 0) {
                print(utf8_code_);
            }
            return;
        }
        // A character cut short is dropped and counted, but the byte that interrupted it is not
        // lost: it goes on to the tests below and is handled as a fresh byte.
        if (utf8_remaining_ > 0) {
            utf8_remaining_ = 0;
            note_unknown("broken UTF-8");
        }
        if (byte < 0x20 || byte == 0x7f) {
            on_control(byte);
        } else if (byte < 0x80) {
            print(byte);
        } else if ((byte & 0xe0) == 0xc0) {
            utf8_code_ = byte & 0x1f;
            utf8_remaining_ = 1;
        } else if ((byte & 0xf0) == 0xe0) {
            utf8_code_ = byte & 0x0f;
            utf8_remaining_ = 2;
        } else if ((byte & 0xf8) == 0xf0) {
            utf8_code_ = byte & 0x07;
            utf8_remaining_ = 3;
        } else {
            note_unknown("stray byte " + std::to_string(byte));
        }
        return;
    case ParseState::escape:
        // The sequence is gathered byte by byte purely for note_unknown(), so that a sample shows
        // the whole sequence. on_control() starts it with the Esc.
        sequence_ += static_cast<char>(byte);
        if (byte == '[') {
            // Parameters, marker and intermediates survive the end of a sequence, so they must be
            // cleared here or the last sequence's values would leak into this one.
            parameters_.clear();
            private_marker_ = 0;
            intermediates_.clear();
            parse_state_ = ParseState::control_sequence;
        } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^') {
            string_escape_ = false;
            parse_state_ = ParseState::string;
        } else if (byte >= 0x20 && byte <= 0x2f) {
            intermediates_.assign(1, static_cast<char>(byte));
            parse_state_ = ParseState::escape_intermediate;
        } else {
            parse_state_ = ParseState::ground;
            on_escape(byte);
        }
        return;
    case ParseState::escape_intermediate:
        sequence_ += static_cast<char>(byte);
        parse_state_ = ParseState::ground;
        if (intermediates_ == "(" || intermediates_ == ")") {
            // Esc ( 0 stores '0' for G0 and Esc ) 0 stores it for G1. The choice takes effect on
            // glyphs printed while that set is active; cells already written keep theirs.
            charsets_[intermediates_ == "(" ? 0 : 1] = static_cast<char>(byte);
        } else if (intermediates_ != "%") { // % selects UTF-8, which the model always is
            note_unknown(sequence_);
        }
        return;
    case ParseState::control_sequence:
        sequence_ += static_cast<char>(byte);
        // A parameter starts as -1, meaning not given, and the first digit replaces that. "5;;3"
        // becomes 5, -1, 3, and a leading semicolon yields -1 first, so positions stay right when
        // numbers are left out.
        if (byte >= '0' && byte <= '9') {
            if (parameters_.empty()) {
                parameters_.push_back(-1);
            }
            int& value = parameters_.back();
            // The cap of 1 << 20 is applied after each digit, so the next multiplication by ten
            // still fits in an int however many digits arrive.
            value = std::min((value < 0 ? 0 : value) * 10 + (byte - '0'), 1 << 20);
        } else if (byte == ';' || byte == ':') {
            if (parameters_.empty()) {
                parameters_.push_back(-1);
            }
            parameters_.push_back(-1);
        } else if (byte >= '<' && byte <= '?') {
            private_marker_ = static_cast<char>(byte);
        } else if (byte >= 0x20 && byte <= 0x2f) {
            intermediates_ += static_cast<char>(byte);
        } else if (byte >= 0x40 && byte <= 0x7e) {
            parse_state_ = ParseState::ground;
            on_control_sequence(byte);
        } else if (byte == escape) {
            // An Esc inside a sequence abandons it. The unfinished one is counted as unknown and
            // the Esc opens a new one, so the parser falls back into step.
            note_unknown(sequence_);
            sequence_.assign(1, static_cast<char>(escape));
            parse_state_ = ParseState::escape;
        } else {
            // A control byte in the middle of a sequence acts at once, and the sequence then
            // continues, because the parse state is left as it is.
            on_control(byte);
        }
        return;
    case ParseState::string:
        // Ended by BEL or by ST (Esc backslash).
        if (byte == 0x07 || (string_escape_ && byte == '\\')) {
            parse_state_ = ParseState::ground;
        }
        // Holds for one byte only, so a backslash ends the string just when it directly follows an
        // Esc. Being a member, it also works when the two arrive in different calls.
        string_escape_ = byte == escape;
        return;
    }
}

void ScreenModel::on_control(unsigned char byte) {
    switch (byte) {
    case 0x07: // bell
    case 0x00:
        break;
    case 0x08: // backspace
        move_to(cursor_column_ - 1, cursor_row_);
        break;
    case 0x09: // tab
        // Tab stops are fixed at multiples of eight. From column 8 or 10 the cursor goes to 16;
        // from column 78 of 80 the result 80 is held to 79.
        move_to(std::min((cursor_column_ / tab_width + 1) * tab_width, columns_ - 1), cursor_row_);
        break;
    case 0x0a: // line feed, vertical tab, form feed
    case 0x0b:
    case 0x0c:
        line_feed();
        break;
    case 0x0d:
        move_to(0, cursor_row_);
        break;
    case 0x0e: // shift out and in: G1 or G0
    case 0x0f:
        active_charset_ = byte == 0x0e ? 1 : 0;
        break;
    case escape:
        sequence_.assign(1, static_cast<char>(escape));
        parse_state_ = ParseState::escape;
        break;
    default:
        note_unknown("control " + std::to_string(byte));
        break;
    }
}

void ScreenModel::on_escape(unsigned char byte) {
    switch (byte) {
    case '7':
        // There is one saved cursor for both screens, and CSI s and mode 1049 use it too, so a
        // later save replaces an earlier one. Restoring without a save goes to the top left with a
        // plain rendition.
        saved_cursor_ = {cursor_column_, cursor_row_, rendition_, charsets_, active_charset_};
        break;
    case '8':
        move_to(saved_cursor_.column, saved_cursor_.row);
        rendition_ = saved_cursor_.rendition;
        charsets_ = saved_cursor_.charsets;
        active_charset_ = saved_cursor_.active_charset;
        break;
    case 'D':
        line_feed();
        break;
    case 'E':
        move_to(0, cursor_row_);
        line_feed();
        break;
    case 'M':
        reverse_line_feed();
        break;
    case 'c':
        // The reset has to come first: erasing fills with the current background, which must be
        // back at the default by then.
        reset();
        erase_display(2);
        break;
    case '=': // keypad modes, tab stop, string terminator, memory lock
    case '>':
    case 'H':
    case '\\':
    case 'l':
    case 'm':
        break;
    default:
        note_unknown(sequence_);
        break;
    }
}

// Both an index past the end and a parameter left empty give the fallback, so callers need not
// check how many arrived. An explicit 0 is returned as 0.
int ScreenModel::parameter(std::size_t index, int missing) const {
    if (index >= parameters_.size() || parameters_[index] < 0) {
        return missing;
    }
    return parameters_[index];
}

void ScreenModel::on_control_sequence(unsigned char final_byte) {
    // Counts and positions treat 0 as 1, as terminals do.
    const auto count = [this](std::size_t index) { return std::max(1, parameter(index, 1)); };
    if (!intermediates_.empty()) {
        if (intermediates_ == "!" && final_byte == 'p') { // soft reset
            reset();
        } else if (intermediates_ != " " || final_byte != 'q') { // cursor style is ignored
            note_unknown(sequence_);
        }
        return;
    }
    if (private_marker_ == '?') {
        if (final_byte == 'h' || final_byte == 'l') {
            on_mode(final_byte == 'h');
        } else if (final_byte == 'J') {
            // With the ? marker these are the selective erases; the model treats them like the
            // ordinary ones.
            erase_display(parameter(0, 0));
        } else if (final_byte == 'K') {
            erase_line(parameter(0, 0));
        } else {
            note_unknown(sequence_);
        }
        return;
    }
    if (private_marker_ != 0) {
        // Key modifier options and terminal identification: nothing on the screen.
        if (private_marker_ != '>' || (final_byte != 'm' && final_byte != 'c')) {
            note_unknown(sequence_);
        }
        return;
    }
    switch (final_byte) {
    case '@': {
        // The limit keeps the shift within the row: at column 70 of 80, a count of 20 becomes 10,
        // nothing is left to move and columns 70 to 79 are blanked. Copying runs backward because
        // source and target overlap and the cells move right.
        const int shift = std::min(count(0), columns_ - cursor_column_);
        auto row_begin = shown_->begin() + cursor_row_ * columns_;
        std::copy_backward(row_begin + cursor_column_, row_begin + columns_ - shift,
                           row_begin + columns_);
        erase_cells(cursor_row_, cursor_column_, cursor_column_ + shift - 1);
        break;
    }
    case 'A':
        move_to(cursor_column_, std::max(cursor_row_ - count(0), 0));
        break;
    case 'B':
    case 'e':
        move_to(cursor_column_, std::min(cursor_row_ + count(0), rows_ - 1));
        break;
    case 'C':
    case 'a':
        move_to(std::min(cursor_column_ + count(0), columns_ - 1), cursor_row_);
        break;
    case 'D':
        move_to(std::max(cursor_column_ - count(0), 0), cursor_row_);
        break;
    case 'E':
        move_to(0, std::min(cursor_row_ + count(0), rows_ - 1));
        break;
    case 'F':
        move_to(0, std::max(cursor_row_ - count(0), 0));
        break;
    case 'G':
    case '`':
        move_to(count(0) - 1, cursor_row_);
        break;
    case 'H':
    case 'f':
        move_to(count(1) - 1, count(0) - 1);
        break;
    case 'I':
        for (int tab = 0; tab < count(0); ++tab) {
            on_control(0x09);
        }
        break;
    case 'Z':
        // Taking one off the column first makes a cursor on a tab stop go to the previous stop:
        // column 16 gives 15 / 8 = 1, hence 8. From column 20 a count of 1 gives 16 and a count of
        // 2 gives 8.
        move_to(std::max(((cursor_column_ - 1) / tab_width - (count(0) - 1)) * tab_width, 0),
                cursor_row_);
        break;
    case 'd':
        move_to(cursor_column_, count(0) - 1);
        break;
    case 'J':
        erase_display(parameter(0, 0));
        break;
    case 'K':
        erase_line(parameter(0, 0));
        break;
    case 'L':
    case 'M':
        // Lines are inserted and deleted by scrolling just the part of the region from the cursor
        // row down. Outside the region nothing may happen: below it, the row count worked out
        // while scrolling would not be positive.
        if (cursor_row_ >= scroll_top_ && cursor_row_ <= scroll_bottom_) {
            if (final_byte == 'L') {
                scroll_down(cursor_row_, count(0));
            } else {
                scroll_up(cursor_row_, count(0));
            }
            move_to(0, cursor_row_);
        }
        break;
    case 'P': {
        const int shift = std::min(count(0), columns_ - cursor_column_);
        auto row_begin = shown_->begin() + cursor_row_ * columns_;
        // The cells move left, so a forward copy reads each one before it is overwritten. The
        // freed columns at the right end are then blanked.
        std::copy(row_begin + cursor_column_ + shift, row_begin + columns_,
                  row_begin + cursor_column_);
        erase_cells(cursor_row_, columns_ - shift, columns_ - 1);
        break;
    }
    case 'S':
        scroll_up(scroll_top_, count(0));
        break;
    case 'T':
        scroll_down(scroll_top_, count(0));
        break;
    case 'X':
        erase_cells(cursor_row_, cursor_column_, std::min(cursor_column_ + count(0), columns_) - 1);
        break;
    case 'b':
        for (int repeat = 0; repeat < count(0); ++repeat) {
            // print() takes the character set from the active slot, so the set of the last glyph
            // is put there for the call and the program's own choice restored afterwards. The
            // repeat uses the current rendition, not that of the earlier glyph, and wraps and
            // counts like ordinary text.
            const char saved_charset = charsets_[active_charset_];
            charsets_[active_charset_] = last_printed_.charset;
            print(last_printed_.glyph);
            charsets_[active_charset_] = saved_charset;
        }
        break;
    case 'm':
        on_rendition();
        break;
    case 'r': {
        const int top = count(0) - 1;
        const int bottom = std::min(parameter(1, rows_), rows_) - 1;
        // A region needs at least two rows; otherwise the request is ignored and the cursor stays
        // put. Without parameters the region becomes the whole screen, rows 0 to rows_ - 1.
        if (top < bottom) {
            scroll_top_ = top;
            scroll_bottom_ = bottom;
            move_to(0, 0);
        }
        break;
    }
    case 'h':
    case 'l':
        on_mode(final_byte == 'h');
        break;
    case 's':
        on_escape('7');
        break;
    case 'u':
        on_escape('8');
        break;
    case 'c': // identification, status reports, window operations and tab clearing: no
    case 'n': // cells change, and the benchmark sends no answers
    case 't':
    case 'g':
        break;
    default:
        note_unknown(sequence_);
        break;
    }
}

void ScreenModel::on_mode(bool set) {
    // The loop runs at least once, so a request without parameters is seen as mode 0 and counted
    // as unknown instead of passing unnoticed.
    for (std::size_t index = 0; index < std::max<std::size_t>(parameters_.size(), 1); ++index) {
        const int mode = parameter(index, 0);
        if (private_marker_ == '?') {
            if (mode == 1049) {
                // The cursor is saved before the switch to the alternate screen and restored after
                // the return, so the program finds it where it was. Modes 47 and 1047 switch the
                // screen and leave the cursor alone.
                if (set) {
                    on_escape('7');
                }
                use_alternate_screen(set);
                if (!set) {
                    on_escape('8');
                }
            } else if (mode == 47 || mode == 1047) {
                use_alternate_screen(set);
            } else if (mode == 7) {
                auto_wrap_ = set;
            } else if (!is_ignored_private_mode(mode)) {
                note_unknown(sequence_);
            }
        } else if (mode == 4) {
            insert_mode_ = set;
        } else if (mode != 20) { // automatic newline is never used by curses
            note_unknown(sequence_);
        }
    }
}

void ScreenModel::on_rendition() {
    // A sequence without numbers means reset, the same as a single 0.
    if (parameters_.empty()) {
        parameters_.push_back(0);
    }
    for (std::size_t index = 0; index < parameters_.size(); ++index) {
        const int code = parameter(index, 0);
        if (code == 38 || code == 48) {
            int colour = Rendition::default_colour;
            if (parameter(index + 1, 0) == 5) {
                colour = parameter(index + 2, 0);
                // Skips the numbers that belong to the colour; the loop then steps to the next
                // code. In 38;5;196;1 the index goes from 0 to 2 and on to 3, where 1 turns on
                // bold.
                index += 2;
            } else if (parameter(index + 1, 0) == 2) {
                // The base keeps these apart from palette numbers, which the parser caps at 1 <<
                // 20. Red 1, green 2, blue 3 becomes 0x1010203.
                colour = direct_colour_base + (parameter(index + 2, 0) << 16) +
                         (parameter(index + 3, 0) << 8) + parameter(index + 4, 0);
                index += 4;
            } else {
                note_unknown(sequence_);
                // Without a known colour form it is unclear how many numbers belong to it, so the
                // rest is dropped. Codes handled before it stay in effect.
                return;
            }
            (code == 38 ? rendition_.foreground : rendition_.background) = colour;
            continue;
        }
        switch (code) {
        case 0:
            rendition_ = Rendition{};
            break;
        case 1:
            rendition_.bold = true;
            break;
        case 2:
            rendition_.dim = true;
            break;
        case 3:
            rendition_.italic = true;
            break;
        case 4:
            rendition_.underline = true;
            break;
        case 5:
            rendition_.blink = true;
            break;
        case 7:
            rendition_.reverse = true;
            break;
        case 8:
            rendition_.invisible = true;
            break;
        case 22:
            // Bold and dim have separate codes to turn them on but share this one to turn them
            // off.
            rendition_.bold = rendition_.dim = false;
            break;
        case 23:
            rendition_.italic = false;
            break;
        case 24:
            rendition_.underline = false;
            break;
        case 25:
            rendition_.blink = false;
            break;
        case 27:
            rendition_.reverse = false;
            break;
        case 28:
            rendition_.invisible = false;
            break;
        case 39:
            rendition_.foreground = Rendition::default_colour;
            break;
        case 49:
            rendition_.background = Rendition::default_colour;
            break;
        default:
            if (code >= 30 && code <= 37) {
                rendition_.foreground = code - 30;
            } else if (code >= 40 && code <= 47) {
                rendition_.background = code - 40;
            } else if (code >= 90 && code <= 97) {
                // The bright colours follow the first eight: 94 becomes 12.
                rendition_.foreground = code - 90 + 8;
            } else if (code >= 100 && code <= 107) {
                rendition_.background = code - 100 + 8;
            } else {
                note_unknown(sequence_);
            }
            break;
        }
    }
}

void ScreenModel::print(char32_t glyph) {
    // The wrap put off by the last column happens now, before the insert shift and the write, so
    // both work on the new row. Until another glyph arrives, a full bottom row does not scroll the
    // screen.
    if (wrap_pending_) {
        wrap_pending_ = false;
        move_to(0, cursor_row_);
        line_feed();
    }
    if (insert_mode_) {
        auto row_begin = shown_->begin() + cursor_row_ * columns_;
        // Makes room by moving the rest of the row one cell right; the last cell falls off. In the
        // last column the range is empty and the glyph simply replaces the cell.
        std::copy_backward(row_begin + cursor_column_, row_begin + columns_ - 1,
                           row_begin + columns_);
    }
    ModelCell& target = cell(cursor_column_, cursor_row_);
    target = {glyph, charsets_[active_charset_], rendition_};
    last_printed_ = target;
    ++glyphs_written_;
    // Past this test the cursor is in the last column. With auto wrap off it stays there, and
    // further glyphs overwrite the same cell.
    if (cursor_column_ < columns_ - 1) {
        ++cursor_column_;
    } else if (auto_wrap_ && wraps_at_once_) {
        move_to(0, cursor_row_);
        line_feed();
    } else if (auto_wrap_) {
        wrap_pending_ = true;
    }
}

void ScreenModel::note_unknown(std::string_view sequence) {
    ++unknown_sequences_;
    // The count goes on after the list of samples is full, so the total stays exact while memory
    // stays bounded.
    if (unknown_samples_.size() < unknown_sample_limit) {
        std::string escaped;
        for (const char byte : sequence) {
            if (byte == escape) {
                escaped += "\\E";
            } else {
                escaped += byte;
            }
        }
        unknown_samples_.push_back(escaped);
    }
}

ModelCell ScreenModel::blank() const {
    ModelCell cell;
    // Erased cells take the current background but no other attribute, so clearing under reverse
    // or underline leaves neither behind.
    cell.rendition.background = rendition_.background;
    return cell;
}

void ScreenModel::move_to(int column, int row) {
    cursor_column_ = std::clamp(column, 0, columns_ - 1);
    cursor_row_ = std::clamp(row, 0, rows_ - 1);
    // A cursor that is moved no longer waits to wrap. Code that wraps through here therefore has
    // to call line_feed() itself.
    wrap_pending_ = false;
}

void ScreenModel::line_feed() {
    wrap_pending_ = false;
    // Scrolling happens at the region's bottom row, not at the screen's. With 24 rows and a region
    // ending at row 19, a feed in row 19 scrolls, in row 21 moves down, and in row 23 does
    // nothing.
    if (cursor_row_ == scroll_bottom_) {
        scroll_up(scroll_top_, 1);
    } else if (cursor_row_ < rows_ - 1) {
        ++cursor_row_;
    }
}

void ScreenModel::reverse_line_feed() {
    wrap_pending_ = false;
    if (cursor_row_ == scroll_top_) {
        scroll_down(scroll_top_, 1);
    } else if (cursor_row_ > 0) {
        --cursor_row_;
    }
}

void ScreenModel::scroll_up(int top, int count) {
    // top must lie inside the region. With top 18 and the bottom at 19, a count of 5 becomes 2: no
    // row is copied and both are blanked. Rows above top and below the region are untouched.
    count = std::min(count, scroll_bottom_ - top + 1);
    auto first = shown_->begin() + top * columns_;
    auto end = shown_->begin() + (scroll_bottom_ + 1) * columns_;
    std::copy(first + count * columns_, end, first);
    std::fill(end - count * columns_, end, blank());
}

void ScreenModel::scroll_down(int top, int count) {
    count = std::min(count, scroll_bottom_ - top + 1);
    auto first = shown_->begin() + top * columns_;
    auto end = shown_->begin() + (scroll_bottom_ + 1) * columns_;
    // Rows move down over one another, so the copy starts from the end; a forward copy would
    // overwrite rows before reading them.
    std::copy_backward(first, end - count * columns_, end);
    std::fill(first, first + count * columns_, blank());
}

void ScreenModel::erase_cells(int row, int from_column, int to_column) {
    // Both ends are included, and a to_column before from_column erases nothing.
    for (int column = from_column; column <= to_column; ++column) {
        cell(column, row) = blank();
    }
}

void ScreenModel::erase_line(int mode) {
    // Mode 0 erases from the cursor to the end, mode 1 from the start through the cursor, and
    // other values the whole row. The cursor does not move.
    const int from = mode == 0 ? cursor_column_ : 0;
    const int to = mode == 1 ? cursor_column_ : columns_ - 1;
    erase_cells(cursor_row_, from, to);
}

void ScreenModel::erase_display(int mode) {
    const int cursor = cursor_row_ * columns_ + cursor_column_;
    const int end = rows_ * columns_;
    switch (mode) {
    case 0:
        // Erasing from the top left to the end blanks the entire screen, so it counts as a clear
        // just like mode 2.
        if (cursor == 0) {
            ++screen_clears_;
        }
        std::fill(shown_->begin() + cursor, shown_->begin() + end, blank());
        break;
    case 1:
        std::fill(shown_->begin(), shown_->begin() + cursor + 1, blank());
        break;
    case 2:
        ++screen_clears_;
        std::fill(shown_->begin(), shown_->begin() + end, blank());
        break;
    case 3: // the scroll-back buffer, which the model does not keep
        break;
    default:
        note_unknown(sequence_);
        break;
    }
}

void ScreenModel::use_alternate_screen(bool alternate) {
    std::vector<ModelCell>* wanted = alternate ? &alternate_screen_ : &main_screen_;
    // Asking for the screen already shown must change nothing; otherwise a repeated request would
    // wipe the alternate screen in use.
    if (shown_ == wanted) {
        return;
    }
    shown_ = wanted;
    if (alternate) {
        // The alternate screen starts with default cells, whatever background is current. The main
        // screen keeps its cells for the return.
        std::fill(alternate_screen_.begin(), alternate_screen_.end(), ModelCell{});
    }
}

// Serves both the soft reset and Esc c. Cells, cursor position, the choice of screen and the
// counters are left alone, and so is wraps_at_once_, which describes the kind of terminal and is
// not a mode the program sets.
void ScreenModel::reset() {
    rendition_ = Rendition{};
    charsets_ = {'B', 'B'};
    active_charset_ = 0;
    insert_mode_ = false;
    auto_wrap_ = true;
    scroll_top_ = 0;
    scroll_bottom_ = rows_ - 1;
    saved_cursor_ = SavedCursor{};
    wrap_pending_ = false;
}

} // namespace rpn::bench
