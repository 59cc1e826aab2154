// The entry line editor.
//
// The editor works inside a one-row field that it makes the console's window, so that its
// positions are field columns; the window that was current at the call (the outer window) is
// made current again whenever the stack panel is redrawn and when the editor returns. The
// main entry shows X, lifts the stack at the first accepted character when digit_lift is set,
// takes "m" on an empty field as CHS and offers the exponent with "e", which runs the
// exponent's entry on the same row.
#include "interact/entry_editor.h"

#include "compute/checked_math.h"
#include "compute/number_format.h"
#include "interact/reporter.h"
#include "model/calc_state.h"
#include "model/keys.h"
#include "screen/console.h"
#include "screen/panels.h"
#include "screen/session.h"
#include "screen/window.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace rpn {

namespace {

// A field of the X line and what it takes.
struct Field {
    Place place;
    int cells;
    std::int16_t max_chars;
    bool point_seen; // whether a decimal point is refused from the start
    bool main_entry;
};

// An exponent takes no point.
constexpr Field main_field{entry_place, entry_cells, main_entry_max_chars, false, true};
constexpr Field exponent_field{exponent_place, exponent_cells, exponent_max_digits, true, false};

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

// One call of the editor: its field, the outer window and the text typed so far.
class Entry {
  public:
    Entry(const Field& field, std::span<char, entry_text_size> text)
        : field_(field), outer_(console_info()), text_(text), point_seen_(field.point_seen) {}

    EntryResult run();

  private:
    void use_entry_colours() const {
        set_text_colour(cycle_colours.entry_fg);
        set_text_background(cycle_colours.entry_bg);
    }
    void use_normal_colours() const {
        set_text_colour(cycle_colours.normal_fg);
        set_text_background(cycle_colours.normal_bg);
    }
    void make_field_current() const {
        const int left = outer_.window_left + field_.place.column - 1;
        const int top = outer_.window_top + field_.place.row - 1;
        set_window(left, top, left + field_.cells - 1, top);
    }
    void make_outer_current() const {
        set_window(outer_.window_left, outer_.window_top, outer_.window_right,
                   outer_.window_bottom);
    }

    void show_x() const;
    void end_text() { text_[n_] = '\0'; }
    bool accepts(std::uint8_t key) const {
        return (is_digit(key) || (key == '.' && !point_seen_)) && n_ < field_.max_chars;
    }
    bool beeps_when_refused(std::uint8_t key) const {
        return !(is_digit(key) || is_in_set(key, command_keys.data()) || key == key_backspace ||
                 key == 'm' || (key == 'e' && field_.main_entry));
    }
    void accept(std::uint8_t key);
    void lift_for_new_number();
    void erase_last_character();
    void change_sign();
    EntryResult cancel();
    EntryResult finish(std::uint8_t key);
    // Runs the exponent's entry; returns the entry's result once it has ended with a command
    // key, or nothing when the exponent was cleared and the mantissa entry goes on.
    std::optional<EntryResult> run_exponent();

    const Field& field_;
    const ConsoleInfo outer_;
    const std::span<char, entry_text_size> text_;
    bool point_seen_;
    int n_ = 0;                 // characters in the text
    int cursor_after_text_ = 1; // field column just after the last character typed
};

// X with display_digits. A text as wide as the field has its last cell written in place:
// advancing past that cell would scroll the one-row field and blank it.
void Entry::show_x() const {
    std::array<char, number_text_size> buffer{};
    std::string_view shown =
        format_number(buffer, calc.stack[stack_x], calc.display_digits, calc.sci_mode);
    if (shown.size() >= static_cast<std::size_t>(field_.cells)) {
        shown = shown.substr(0, field_.cells);
        put_string(shown.substr(0, shown.size() - 1));
        put_char_in_place(static_cast<std::uint8_t>(shown.back()));
    } else {
        put_string(shown);
    }
}

EntryResult Entry::run() {
    use_entry_colours();
    make_field_current();
    clear_window();
    if (field_.main_entry) {
        show_x();
    }
    move_cursor(1, 1);

    std::uint8_t key = 0;
    while (!is_in_set(key, command_keys.data())) {
        session.key_wait =
            field_.main_entry && n_ == 0 ? KeyWait::new_entry : KeyWait::entry_under_way;
        key = read_entry_key();
        session.key_wait = KeyWait::other;
        if (accepts(key)) {
            accept(key);
            continue;
        }
        if (beeps_when_refused(key)) {
            refuse_key(key);
        }
        if (key == key_backspace) {
            if (n_ > 0) {
                erase_last_character();
            }
            if (n_ == 0) {
                return cancel();
            }
        } else if (key == 'm') {
            if (field_.main_entry && n_ == 0) {
                break;
            }
            change_sign();
        } else if (key == 'e' && field_.main_entry) {
            if (const std::optional<EntryResult> result = run_exponent()) {
                return *result;
            }
            key = 0;
        }
    }
    return finish(key);
}

void Entry::lift_for_new_number() {
    lift_stack(calc.stack);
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
    if (field_.main_entry && calc.digit_lift) {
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

EntryResult Entry::cancel() {
    use_normal_colours();
    clear_window();
    make_outer_current();
    text_[0] = '\0';
    calc.digit_lift = 0;
    calc.recall_lift = 0;
    return {EntryEnd::cleared, CLX, 0.0, {}};
}

EntryResult Entry::finish(std::uint8_t key) {
    const CommandCode command = command_for_key(key);
    calc.digit_lift = 1;
    if (n_ > 0) {
        calc.recall_lift = 1;
    }
    if (command == ENTER) {
        calc.digit_lift = 0;
        calc.recall_lift = 0;
    }
    if (n_ > 0) {
        end_text();
    }
    use_normal_colours();
    clear_window();
    make_outer_current();
    return {EntryEnd::command_key, command, std::atof(text_.data()), {}};
}

std::optional<EntryResult> Entry::run_exponent() {
    if (n_ == 0) {
        // The flag stays as it is: the end of the exponent's entry settles it.
        if (calc.digit_lift) {
            lift_stack(calc.stack);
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
    const EntryResult exponent = enter_exponent(exponent_text);
    make_field_current();

    if (exponent.end == EntryEnd::cleared) {
        use_entry_colours();
        move_cursor(cursor_after_text_, 1);
        return std::nullopt;
    }

    const bool enter = exponent.command == ENTER;
    calc.digit_lift = enter ? 0 : 1;
    calc.recall_lift = enter ? 0 : 1;
    end_text();
    use_normal_colours();
    clear_window();
    make_outer_current();

    // Mantissa, power and product in extended precision, rounded to double once, so that
    // 3e-5 is the double nearest to 0.00003.
    const long double power_of_ten = static_cast<long double>(exponent.number);
    if (const std::optional<ErrorKind> error = checked::pow_error(10.0L, power_of_ten)) {
        return EntryResult{EntryEnd::out_of_range, exponent.command, 0.0, *error};
    }
    const long double mantissa = std::strtold(text_.data(), nullptr);
    const double value = static_cast<double>(mantissa * std::pow(10.0L, power_of_ten));
    if (const std::optional<ErrorKind> error = infinity_error(value)) {
        return EntryResult{EntryEnd::out_of_range, exponent.command, 0.0, *error};
    }
    return EntryResult{EntryEnd::command_key, exponent.command, value, {}};
}

} // namespace

bool is_in_set(int c, const char* set) {
    const char member = static_cast<char>(c & 0xFF);
    return member != '\0' && std::strchr(set, member) != nullptr;
}

EntryResult enter_number(std::span<char, entry_text_size> text) {
    return Entry(main_field, text).run();
}

EntryResult enter_exponent(std::span<char, entry_text_size> text) {
    return Entry(exponent_field, text).run();
}

} // namespace rpn
