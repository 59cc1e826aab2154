// The entry line editor.
//
// The editor works inside a one-row field that it makes the console's window, so that its
// positions are field columns; the window that was current at the call (the outer window) is
// made current again whenever the stack panel is redrawn and when the editor returns. A main
// entry (width above 4) shows X, lifts the stack at the first accepted character when
// digit_lift is set, takes "m" on an empty field as CHS and offers the exponent with "e",
// which runs a second, narrow entry on the same row.
#include "interact/entry_editor.h"

#include "compute/checked_math.h"
#include "compute/errors.h"
#include "compute/number_format.h"
#include "model/calc_state.h"
#include "model/commands.h"
#include "model/keys.h"
#include "screen/console.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace rpn {

namespace {

constexpr int widest_exponent_entry = 4;
constexpr int exponent_column = 21;
constexpr int exponent_width = 4;

bool is_digit(std::uint8_t key) {
    return key >= '0' && key <= '9';
}

// With Caps Lock on the terminal has already inverted the letters' case; inverting it back
// keeps each command letter's meaning.
std::uint8_t undo_caps_lock(std::uint8_t key) {
    if (key >= 'a' && key <= 'z') {
        return static_cast<std::uint8_t>(key - 'a' + 'A');
    }
    if (key >= 'A' && key <= 'Z') {
        return static_cast<std::uint8_t>(key - 'A' + 'a');
    }
    return key;
}

// Reads one key; an extended key is read whole and counts as 0.
std::uint8_t read_entry_key() {
    std::uint8_t key = read_key();
    if (key == key_extended) {
        read_key();
    }
    if (console_device().shift_state() & caps_lock_bit) {
        key = undo_caps_lock(key);
    }
    return key;
}

// What the calculator looked like when a main entry began, so that an entry whose value is
// out of range can leave no trace.
struct EntryStart {
    std::array<double, stack_depth> stack;
    double last_x;
    std::int16_t digit_lift;
    std::int16_t recall_lift;
    std::int16_t command_code;

    static EntryStart record() {
        return {calc.stack, calc.last_x, calc.digit_lift, calc.recall_lift, calc.command_code};
    }
    void restore() const {
        calc.stack = stack;
        calc.last_x = last_x;
        calc.digit_lift = digit_lift;
        calc.recall_lift = recall_lift;
        calc.command_code = command_code;
    }
};

// One call of the editor: its field, the outer window and the text typed so far.
class Entry {
  public:
    Entry(EntryColours colours, int column, int row, int width,
          std::span<char, entry_text_size> text, const char* terminators, std::int16_t point_seen,
          std::int16_t max_chars)
        : colours_(colours), outer_(console_info()), column_(column), row_(row), width_(width),
          text_(text), terminators_(terminators), point_seen_(point_seen != 0),
          max_chars_(max_chars), main_entry_(width > widest_exponent_entry),
          start_(EntryStart::record()) {}

    std::optional<double> run();

  private:
    void use_entry_colours() const {
        set_text_colour(colours_.entry_fg);
        set_text_background(colours_.entry_bg);
    }
    void use_normal_colours() const {
        set_text_colour(colours_.normal_fg);
        set_text_background(colours_.normal_bg);
    }
    void make_field_current() const {
        const int left = outer_.window_left + column_ - 1;
        const int top = outer_.window_top + row_ - 1;
        set_window(left, top, left + width_, top);
    }
    void make_outer_current() const {
        set_window(outer_.window_left, outer_.window_top, outer_.window_right,
                   outer_.window_bottom);
    }
    int field_cells() const { return width_ + 1; }

    void show_x() const;
    void end_text() { text_[n_] = '\0'; }
    bool accepts(std::uint8_t key) const {
        return (is_digit(key) || (key == '.' && !point_seen_)) && n_ < max_chars_;
    }
    bool beeps_when_refused(std::uint8_t key) const {
        return !(is_digit(key) || is_in_set(key, terminators_) || key == key_backspace ||
                 key == 'm' || (key == 'e' && main_entry_));
    }
    void accept(std::uint8_t key);
    void lift_for_new_number();
    void erase_last_character();
    void change_sign();
    std::optional<double> cancel();
    std::optional<double> finish(std::uint8_t key);
    // Runs the exponent entry; returns the entry's result once it has ended with a command
    // key, or nothing when it was cancelled and the mantissa entry goes on.
    std::optional<std::optional<double>> run_exponent();
    std::optional<double> refuse(ErrorKind kind);

    const EntryColours colours_;
    const ConsoleInfo outer_;
    const int column_;
    const int row_;
    const int width_;
    const std::span<char, entry_text_size> text_;
    const char* const terminators_;
    bool point_seen_;
    const std::int16_t max_chars_;
    const bool main_entry_;
    const EntryStart start_;
    int n_ = 0;                 // characters in the text
    int cursor_after_text_ = 1; // field column just after the last character typed
};

// X with display_digits. A text as wide as the field has its last cell written in place:
// advancing past that cell would scroll the one-row field and blank it.
void Entry::show_x() const {
    std::array<char, number_text_size> buffer{};
    std::string_view shown = format_number(buffer, calc.stack[stack_x], calc.display_digits);
    if (shown.size() >= static_cast<std::size_t>(field_cells())) {
        shown = shown.substr(0, field_cells());
        put_string(shown.substr(0, shown.size() - 1));
        put_char_in_place(static_cast<std::uint8_t>(shown.back()));
    } else {
        put_string(shown);
    }
}

std::optional<double> Entry::run() {
    use_entry_colours();
    make_field_current();
    clear_window();
    if (main_entry_) {
        show_x();
    }
    move_cursor(1, 1);

    std::uint8_t key = 0;
    while (!is_in_set(key, terminators_)) {
        key = read_entry_key();
        if (accepts(key)) {
            accept(key);
            continue;
        }
        if (beeps_when_refused(key)) {
            beep();
        }
        if (key == key_backspace) {
            if (n_ > 0) {
                erase_last_character();
            }
            if (n_ == 0) {
                return cancel();
            }
        } else if (key == 'm') {
            if (main_entry_ && n_ == 0) {
                break;
            }
            change_sign();
        } else if (key == 'e' && main_entry_) {
            if (auto result = run_exponent()) {
                return *result;
            }
            key = 0;
        }
    }
    return finish(key);
}

void Entry::lift_for_new_number() {
    lift_stack();
    calc.digit_lift = 0;
    const int cursor = cursor_column();
    use_normal_colours();
    make_outer_current();
    show_stack_panel();
    use_entry_colours();
    make_field_current();
    move_cursor(cursor, 1);
}

void Entry::accept(std::uint8_t key) {
    if (main_entry_ && calc.digit_lift) {
        lift_for_new_number();
    }
    if (n_ == 0) {
        clear_window();
    }
    text_[n_++] = static_cast<char>(key);
    end_text();
    put_char(key);
    cursor_after_text_ = cursor_column();
    if (key == '.') {
        point_seen_ = true;
    }
}

void Entry::erase_last_character() {
    put_char(key_backspace);
    put_char(' ');
    put_char(key_backspace);
    --n_;
    if (text_[n_] == '.') {
        point_seen_ = false;
    }
    end_text();
    cursor_after_text_ = cursor_column();
}

void Entry::change_sign() {
    end_text();
    clear_window();
    if (text_[0] == '-') {
        std::memmove(text_.data(), text_.data() + 1, n_);
        --n_;
    } else {
        std::memmove(text_.data() + 1, text_.data(), n_ + 1);
        text_[0] = '-';
        ++n_;
    }
    put_string(std::string_view(text_.data(), n_));
    cursor_after_text_ = cursor_column();
}

std::optional<double> Entry::cancel() {
    use_normal_colours();
    clear_window();
    make_outer_current();
    text_[0] = '\0';
    calc.command_code = CLX;
    calc.digit_lift = 0;
    calc.recall_lift = 0;
    return 0.0;
}

std::optional<double> Entry::finish(std::uint8_t key) {
    calc.digit_lift = 1;
    if (n_ > 0) {
        calc.recall_lift = 1;
    }
    calc.command_code = command_for_key(key);
    if (calc.command_code == ENTER) {
        calc.digit_lift = 0;
        calc.recall_lift = 0;
    }
    if (n_ > 0) {
        end_text();
    }
    use_normal_colours();
    clear_window();
    make_outer_current();
    return std::atof(text_.data());
}

std::optional<std::optional<double>> Entry::run_exponent() {
    if (n_ == 0) {
        // The flag stays as it is: the end of the exponent entry settles it.
        if (calc.digit_lift) {
            lift_stack();
        }
        clear_window();
        text_[n_++] = '1';
        end_text();
        put_char('1');
        cursor_after_text_ = cursor_column();
        make_outer_current();
        show_stack_panel();
    } else {
        make_outer_current();
    }

    std::array<char, entry_text_size> exponent_text{};
    const std::optional<double> exponent =
        enter_number(colours_, exponent_column, row_, exponent_width, exponent_text, terminators_,
                     1, exponent_max_digits);
    make_field_current();

    if (calc.command_code == CLX) {
        use_entry_colours();
        move_cursor(cursor_after_text_, 1);
        return std::nullopt;
    }

    const bool enter = calc.command_code == ENTER;
    calc.digit_lift = enter ? 0 : 1;
    calc.recall_lift = enter ? 0 : 1;
    end_text();
    use_normal_colours();
    clear_window();
    make_outer_current();

    // Mantissa, power and product in extended precision, rounded to double once, so that
    // 3e-5 is the double nearest to 0.00003.
    const long double power_of_ten = static_cast<long double>(*exponent);
    if (const std::optional<ErrorKind> error = checked::pow_error(10.0L, power_of_ten)) {
        return refuse(*error);
    }
    const long double mantissa = std::strtold(text_.data(), nullptr);
    const double value = static_cast<double>(mantissa * std::pow(10.0L, power_of_ten));
    if (std::isinf(value)) {
        return refuse(value > 0 ? OVERFLOW : UNDERFLOW);
    }
    return value;
}

// An entered value outside the double range: the report puts back the previous command's
// snapshot, which is not what this entry began with, so the entry's own start is restored
// after it and the key that ended the entry is not carried out.
std::optional<double> Entry::refuse(ErrorKind kind) {
    report_error(kind);
    start_.restore();
    return std::nullopt;
}

} // namespace

bool is_in_set(int c, const char* set) {
    const char member = static_cast<char>(c & 0xFF);
    return member != '\0' && std::strchr(set, member) != nullptr;
}

std::optional<double> enter_number(EntryColours colours, int column, int row, int width,
                                   std::span<char, entry_text_size> text, const char* terminators,
                                   std::int16_t point_seen, std::int16_t max_chars) {
    return Entry(colours, column, row, width, text, terminators, point_seen, max_chars).run();
}

} // namespace rpn
