// The entry line editor.
//
// The editor works inside a one-row field that it makes the console's window, so that its
// positions are field columns; the window that was current at the call (the outer window) is
// made current again whenever the stack panel is redrawn and when the editor returns. The
// main entry shows X, lifts the stack at the first accepted character when digit_lift is set,
// takes "m" on an empty field as CHS and offers the exponent with "e", which runs the
// exponent's entry on the same row. The state is only read: the lift and the flags that the
// entry decides go into its result, and the stack panel shows them meanwhile.
#include "interact/entry_editor.h"

#include "compute/checked_math.h"
#include "compute/command_table.h"
#include "compute/number_format.h"
#include "console/console.h"
#include "console/window.h"
#include "interact/entry_text.h"
#include "interact/reporter.h"
#include "model/keys.h"
#include "view/panels.h"
#include "view/places.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace rpn {

namespace {

// A field of the X line and what it takes.
struct Field {
    Place place;
    int cells;
    std::int16_t max_chars;
    bool takes_point;
    bool main_entry;
};

constexpr Field main_field{entry_place, entry_cells, main_entry_max_chars, true, true};
constexpr Field exponent_field{exponent_place, exponent_cells, exponent_max_digits, false, false};

// The keys that end an entry.
constexpr std::string_view entry_ending_keys{command_keys.data(), command_keys.size() - 1};

// Significant digits of the text of X that an entry without typing reads back.
constexpr int x_text_digits = 11;

// An entry without typing reads X's text back, so every command given without a typed number
// works on X rounded to 11 significant digits. The text is printf's "%.*g", which
// std::to_chars with a precision writes exactly, and faster.
double x_read_back(double x) {
    std::array<char, number_text_size> text;
    const char* const end = std::to_chars(text.data(), text.data() + text.size(), x,
                                          std::chars_format::general, x_text_digits)
                                .ptr;
    return read_number({text.data(), end});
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

// Reads one key; an extended key is read whole and counts as 0. None once the keys have ended.
std::optional<std::uint8_t> read_entry_key(Console& console, KeyWait wait) {
    std::optional<std::uint8_t> key = console.read_key(wait);
    if (key == key_extended && !console.read_key(wait)) {
        return std::nullopt;
    }
    if (key && (console.device().shift_state() & caps_lock_bit) != 0) {
        key = undo_caps_lock(*key);
    }
    return key;
}

// One call of the editor: its field, the outer window, the text typed so far and whether the
// stack has been lifted for it.
class Entry {
  public:
    Entry(Session& session, const CalcState& state, const Field& field)
        : session_(session), console_(session.console), state_(state), field_(field),
          outer_(session.console.info()) {}

    EntryResult run();

  private:
    void use_entry_colours() {
        console_.set_text_colour(cycle_colours.entry_fg);
        console_.set_text_background(cycle_colours.entry_bg);
    }
    void use_normal_colours() {
        console_.set_text_colour(cycle_colours.normal_fg);
        console_.set_text_background(cycle_colours.normal_bg);
    }
    void make_field_current() {
        const int left = outer_.window_left + field_.place.column - 1;
        const int top = outer_.window_top + field_.place.row - 1;
        console_.set_window(left, top, left + field_.cells - 1, top);
    }
    void make_outer_current() {
        console_.set_window(outer_.window_left, outer_.window_top, outer_.window_right,
                            outer_.window_bottom);
    }
    // Whatever the field shows goes, X too where it waits to be drawn.
    void clear_field() {
        forget_wanted_x_line(session_);
        console_.clear_window();
    }
    // The entry line is left blank, in the normal colours, with the outer window current.
    void leave_field() {
        use_normal_colours();
        clear_field();
        make_outer_current();
    }
    KeyWait key_wait() const {
        return field_.main_entry && !text_.accepted() ? KeyWait::new_entry
                                                      : KeyWait::entry_under_way;
    }
    // A number begun in the main entry lifts the stack once, while digit_lift is set.
    bool lifts_new_number() const {
        return field_.main_entry && state_.digit_lift != 0 && !lifted_;
    }
    EntryResult result(EntryEnd end, CommandCode command, double number,
                       ErrorKind error = {}) const;

    void start_field();
    void show_stack();
    bool accepts(std::uint8_t key) const {
        const bool point = key == '.' && field_.takes_point && !text_.holds_point();
        return (is_digit(key) || point) &&
               text_.length() < static_cast<std::size_t>(field_.max_chars);
    }
    // Why a key that is not accepted goes unused: a digit only because the field is full;
    // none for the keys that the entry acts on.
    std::optional<UnusedKey> unused_as(std::uint8_t key) const {
        if (is_digit(key)) {
            return UnusedKey::field_full;
        }
        if (is_in_set(key, entry_ending_keys) || key == key_backspace || key == 'm' ||
            (key == 'e' && field_.main_entry)) {
            return std::nullopt;
        }
        return UnusedKey::refused;
    }
    void accept(std::uint8_t key);
    void type(char character);
    std::optional<EntryResult> edit(std::uint8_t key);
    void lift_for_new_number();
    void erase_last_character();
    void change_sign();
    EntryResult cancel();
    EntryResult finish(std::uint8_t key);
    void begin_exponent();
    // Runs the exponent's entry; returns the entry's result once it has ended with a command
    // key or stopped, or nothing when the exponent was cleared and the mantissa entry goes on.
    std::optional<EntryResult> run_exponent();
    EntryResult with_exponent(CommandCode command, double exponent);

    Session& session_;
    Console& console_;
    const CalcState& state_;
    const Field& field_;
    const ConsoleInfo outer_;
    EntryText text_;
    bool lifted_ = false;
    int cursor_after_text_ = 1; // field column just after the last character typed
};

// Enter and a cancel clear both lift flags; any other key sets digit_lift, and recall_lift
// once something has been typed (an exponent counts).
EntryResult Entry::result(EntryEnd end, CommandCode command, double number, ErrorKind error) const {
    EntryResult ended{end, command, number, error, lifted_, 0, 0};
    if (end != EntryEnd::cleared && command != ENTER) {
        ended.digit_lift = 1;
        ended.recall_lift = text_.accepted() ? std::int16_t{1} : state_.recall_lift;
    }
    return ended;
}

// The stack as the entry has left it so far.
void Entry::show_stack() {
    CalcState shown = state_;
    if (lifted_) {
        lift_stack(shown.stack);
    }
    show_stack_panel(session_, shown);
}

void Entry::start_field() {
    use_entry_colours();
    make_field_current();
    clear_field();
    if (field_.main_entry) {
        show_x_line(session_, state_.stack[stack_x], state_.display_digits, state_.display_mode);
    }
    console_.move_cursor(1, 1);
}

EntryResult Entry::run() {
    start_field();
    std::uint8_t key = 0;
    while (!is_in_set(key, entry_ending_keys)) {
        const std::optional<std::uint8_t> read = read_entry_key(console_, key_wait());
        if (!read) {
            return result(EntryEnd::stopped, CLX, 0.0);
        }
        key = *read;
        if (accepts(key)) {
            accept(key);
            continue;
        }
        if (const std::optional<UnusedKey> unused = unused_as(key);
            unused && report_unused_key(session_, *unused, key) == RunGoesOn::no) {
            return result(EntryEnd::stopped, CLX, 0.0);
        }
        if (key == 'm' && field_.main_entry && text_.length() == 0) {
            break;
        }
        if (key == 'e' && field_.main_entry) {
            if (const std::optional<EntryResult> ended = run_exponent()) {
                return *ended;
            }
            key = 0;
        } else if (const std::optional<EntryResult> cancelled = edit(key)) {
            return *cancelled;
        }
    }
    return finish(key);
}

// Backspace erases the last character, and on an empty field cancels the entry; "m" changes
// the sign of the text.
std::optional<EntryResult> Entry::edit(std::uint8_t key) {
    if (key == key_backspace) {
        if (text_.length() > 0) {
            erase_last_character();
        }
        if (text_.length() == 0) {
            return cancel();
        }
    } else if (key == 'm') {
        change_sign();
    }
    return std::nullopt;
}

void Entry::lift_for_new_number() {
    lifted_ = true;
    const int cursor = console_.cursor_column();
    use_normal_colours();
    make_outer_current();
    show_stack();
    use_entry_colours();
    make_field_current();
    console_.move_cursor(cursor, 1);
}

void Entry::accept(std::uint8_t key) {
    if (lifts_new_number()) {
        lift_for_new_number();
    }
    type(static_cast<char>(key));
}

// The first character typed takes the place of whatever the field shows, X in a main entry.
void Entry::type(char character) {
    if (text_.length() == 0) {
        clear_field();
    }
    text_.type(character);
    console_.put_char(static_cast<std::uint8_t>(character));
    cursor_after_text_ = console_.cursor_column();
}

void Entry::erase_last_character() {
    console_.put_char(key_backspace);
    console_.put_char(' ');
    console_.put_char(key_backspace);
    text_.erase_last();
    cursor_after_text_ = console_.cursor_column();
}

void Entry::change_sign() {
    clear_field();
    text_.change_sign();
    console_.put_string(text_.chars());
    cursor_after_text_ = console_.cursor_column();
}

EntryResult Entry::cancel() {
    leave_field();
    return result(EntryEnd::cleared, CLX, 0.0);
}

// What was typed, or X's text when nothing was; in the exponent's field, what the field holds.
EntryResult Entry::finish(std::uint8_t key) {
    const bool typed = text_.accepted() || !field_.main_entry;
    const double number = typed ? text_.value() : x_read_back(state_.stack[stack_x]);
    leave_field();
    return result(EntryEnd::command_key, command_for_key(key), number);
}

// On an empty field the mantissa is 1, and a number is begun: the stack lifts while digit_lift
// is set.
void Entry::begin_exponent() {
    if (text_.length() > 0) {
        make_outer_current();
        return;
    }
    if (lifts_new_number()) {
        lifted_ = true;
    }
    type('1');
    make_outer_current();
    show_stack();
}

// A cancelled exponent leaves the mantissa entry going on: a number that "e" began has lifted
// the stack, and lifts it no more.
std::optional<EntryResult> Entry::run_exponent() {
    begin_exponent();
    const EntryResult exponent = Entry(session_, state_, exponent_field).run();
    if (exponent.end == EntryEnd::stopped) {
        return exponent;
    }
    make_field_current();
    if (exponent.end == EntryEnd::cleared) {
        use_entry_colours();
        console_.move_cursor(cursor_after_text_, 1);
        return std::nullopt;
    }
    leave_field();
    return with_exponent(exponent.command, exponent.number);
}

// Mantissa, power and product in extended precision, rounded to double once, so that 3e-5 is
// the double nearest to 0.00003.
EntryResult Entry::with_exponent(CommandCode command, double exponent) {
    const long double power_of_ten = static_cast<long double>(exponent);
    if (const std::optional<ErrorKind> error = checked::pow_error(10.0L, power_of_ten)) {
        return result(EntryEnd::out_of_range, command, 0.0, *error);
    }
    const long double mantissa = text_.extended_value();
    const double value = static_cast<double>(mantissa * std::pow(10.0L, power_of_ten));
    if (const std::optional<ErrorKind> error = infinity_error(value)) {
        return result(EntryEnd::out_of_range, command, 0.0, *error);
    }
    return result(EntryEnd::command_key, command, value);
}

} // namespace

bool is_in_set(int c, std::string_view set) {
    const char member = static_cast<char>(c & 0xFF);
    return member != '\0' && set.find(member) != std::string_view::npos;
}

EntryResult enter_number(Session& session, const CalcState& state) {
    return Entry(session, state, main_field).run();
}

} // namespace rpn
