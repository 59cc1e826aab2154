// The panels inside the main window. Three windows are cut from the rectangle (l, t, r, b) of
// the session's main window spec: the outer window is the rectangle itself, with the frame on
// its columns 2 and r - l and its rows 1 and b - t + 1; the inner window (l + 2, t + 1, r - 2,
// b - 1) is the inside of the frame; the stack area (30 columns by 11 rows from the inner
// window's corner) is the left part of the inner window above the registers. Positions below
// are columns and rows of the window that is current when they are used.
#include "view/panels.h"

#include "compute/command_table.h"
#include "compute/number_format.h"
#include "console/console.h"
#include "console/window.h"
#include "model/calc_state.h"
#include "view/places.h"
#include "view/session.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

namespace rpn {

namespace {

// A value takes its field's columns, and its text of 18 characters at most (9 digits) one
// more. The field and that column are blanked before its number is written, so that no
// character of a longer text stays beside a shorter one.
constexpr std::string_view value_field_blank = "                  ";
static_assert(value_field_blank.size() == value_field_cells + 1);

// The stack panel is grey on black in both schemes.
constexpr int stack_panel_fg = 7;
constexpr int stack_panel_bg = 0;
constexpr int exit_label_fg = 15;

// Separator pieces, code page 437.
constexpr std::uint8_t tee_down = 0xD1;   // ╤ where a single line leaves a double one
constexpr std::uint8_t tee_up = 0xCF;     // ╧ where a single line meets a double one
constexpr std::uint8_t vertical = 0xB3;   // │
constexpr std::uint8_t tee_right = 0xCC;  // ╠ on the frame's left side
constexpr std::uint8_t horizontal = 0xCD; // ═
constexpr std::uint8_t tee_left = 0xB9;   // ╣ on the frame's right side

// Outer window: the frame's left column and top row, the separator between the stack and the
// command list, and the two panel titles on lines of the frame.
constexpr int frame_left_column = 2;
constexpr int frame_top_row = 1;
constexpr int function_separator_column = 33;
constexpr Place functions_title{50, frame_top_row};
constexpr Place registers_title{4, register_line_row};

// Inner window: the stack area, its top-left part, which the stack panel's black fills, and
// the stack box inside it.
constexpr int stack_area_columns = 30;
constexpr int stack_area_rows = 11;
constexpr Place stack_box{2, 1};
constexpr int stack_box_width = 28;
constexpr int stack_box_height = 11;

// Inner window: the labels of the stack box and the X box, each on its field's row.
struct Label {
    int row;
    std::string_view text;
};
constexpr std::array<Label, 5> stack_labels{{
    {t_field.row, "T:"},
    {z_field.row, "Z:"},
    {y_field.row, "Y:"},
    {x_line.row, "X:"},
    {last_x_field.row, "LASTx:"},
}};

// Inner window: the value fields of the panels. LASTx's column after its field is the stack
// box's right side: the side is drawn there again before each value, and only a text of 18
// characters covers it.
struct ValueField {
    Place place;
    bool ends_on_box_side = false;
};

void put_char_at(Console& console, int column, int row, std::uint8_t character) {
    console.move_cursor(column, row);
    console.put_char(character);
}

void put_string_at(Console& console, int column, int row, std::string_view text) {
    console.move_cursor(column, row);
    console.put_string(text);
}

// A single line down from a double line at top_row to one at bottom_row.
void draw_separator(Console& console, int column, int top_row, int bottom_row) {
    put_char_at(console, column, top_row, tee_down);
    for (int row = top_row + 1; row < bottom_row; ++row) {
        put_char_at(console, column, row, vertical);
    }
    put_char_at(console, column, bottom_row, tee_up);
}

// Blanks the field first: the new text may be shorter than the one it replaces.
void draw_value(Session& session, ValueField field, double value, DisplayMode mode) {
    Console& console = session.console;
    const Place place = field.place;
    if (field.ends_on_box_side) {
        put_string_at(console, place.column, place.row, value_field_blank.substr(1));
        // The side in the box's own colours: text_fg on the stack area's black.
        const int value_attribute = console.attribute();
        console.set_text_colour(session.main_window_spec.text_fg);
        console.put_char(vertical);
        console.set_text_attribute(value_attribute);
    } else {
        put_string_at(console, place.column, place.row, value_field_blank);
    }
    console.move_cursor(place.column, place.row);
    print_number(console, value, panel_digits, mode);
}

// The places of the session's shown fields.
enum ShownFieldIndex : int { t_shown, z_shown, y_shown, last_x_shown, first_register_shown };
static_assert(first_register_shown + register_count == value_field_count);

constexpr std::array<ValueField, first_register_shown> stack_value_fields{{
    {t_field},
    {z_field},
    {y_field},
    {last_x_field, true},
}};

constexpr ValueField value_field(int index) {
    return index < first_register_shown ? stack_value_fields[index]
                                        : ValueField{register_field(index - first_register_shown)};
}

// The first of the cells from the field's first column to the one after it, which lie side by
// side on the screen's row.
const Cell* field_cells(const Console& console, Place place) {
    return &console.cell_at(place.column, place.row);
}

bool same_window_and_attribute(const ShownField& shown, const Console& console) {
    return shown.window_left == console.window_left() && shown.window_top == console.window_top() &&
           shown.window_right == console.window_right() &&
           shown.window_bottom == console.window_bottom() && shown.attribute == console.attribute();
}

// Draws the value unless the field shows it already, drawn in the same window, attribute and
// display mode, with its cells as that drawing left them (nothing has written over them); the
// cursor ends where the drawing leaves it either way. The window spec, whose colour the LASTx
// box side takes, is fixed for the run.
void draw_field_value(Session& session, int index, double value, DisplayMode mode) {
    const ValueField field = value_field(index);
    ShownField& shown = session.values.shown[index];
    Console& console = session.console;
    const std::uint64_t value_bits = std::bit_cast<std::uint64_t>(value);
    if (shown.drawn && shown.value_bits == value_bits && shown.display_mode == mode &&
        same_window_and_attribute(shown, console) &&
        std::equal(shown.cells.begin(), shown.cells.end(), field_cells(console, field.place))) {
        console.move_cursor(shown.cursor_column_after, shown.cursor_row_after);
        return;
    }
    shown.window_left = console.window_left();
    shown.window_top = console.window_top();
    shown.window_right = console.window_right();
    shown.window_bottom = console.window_bottom();
    shown.attribute = console.attribute();
    draw_value(session, field, value, mode);
    shown.drawn = true;
    shown.value_bits = value_bits;
    shown.display_mode = mode;
    const Cell* cells = field_cells(console, field.place);
    std::copy(cells, cells + shown.cells.size(), shown.cells.begin());
    shown.cursor_column_after = console.cursor_column();
    shown.cursor_row_after = console.cursor_row();
}

bool values_wait(const Session& session) {
    return session.values.drawing == ValueDrawing::when_seen;
}

// The values of the fields from the first index on, side by side in the order of the shown
// fields, drawn with the cursor hidden meanwhile. Where the values wait, only what each field
// was asked for is kept, and the cursor is left alone; no one looks at the cursor that a panel
// leaves, since every caller moves it on.
void show_values(Session& session, int first_index, std::span<const double> values,
                 DisplayMode mode) {
    if (values_wait(session)) {
        const ConsoleInfo console = session.console.info();
        for (const double value : values) {
            session.values.wanted[first_index++] = {true, value, mode, panel_digits, console};
        }
        return;
    }
    hide_cursor(session.console);
    for (const double value : values) {
        draw_field_value(session, first_index++, value, mode);
    }
    show_cursor(session);
}

// A text as wide as the field has its last cell written in place: advancing past that cell
// would scroll the one-row field and blank it.
void draw_x_line(Console& console, double x, std::int16_t digits, DisplayMode mode) {
    std::array<char, number_text_size> buffer{};
    std::string_view shown = format_number(buffer, x, digits, mode);
    if (shown.size() >= static_cast<std::size_t>(entry_cells)) {
        shown = shown.substr(0, entry_cells);
        console.put_string(shown.substr(0, shown.size() - 1));
        console.put_char_in_place(static_cast<std::uint8_t>(shown.back()));
    } else {
        console.put_string(shown);
    }
}

// Each value that waits, in the window, attribute and cursor that it was asked in; the console
// is left as it was found. Nothing else has drawn over their places since: the fields are only
// ever drawn as fields, and whatever draws on the X line drops the X that waits there.
void draw_wanted_values(Session& session) {
    Console& console = session.console;
    const ConsoleInfo found = console.info();
    for (int index = 0; index < value_field_count; ++index) {
        WantedValue& wanted = session.values.wanted[index];
        if (wanted.waiting) {
            put_back_console(console, wanted.console);
            draw_field_value(session, index, wanted.value, wanted.display_mode);
            wanted.waiting = false;
        }
    }
    if (WantedValue& x = session.values.wanted_x; x.waiting) {
        put_back_console(console, x.console);
        draw_x_line(console, x.value, x.digits, x.display_mode);
        x.waiting = false;
    }
    put_back_console(console, found);
}

void set_outer_window(Console& console, const WindowSpec& spec) {
    console.set_window(spec.left, spec.top, spec.right, spec.bottom);
}

// The inner window's top-left corner is two columns and one row into the rectangle.
void set_stack_area(Console& console, const WindowSpec& spec) {
    const int left = spec.left + 2;
    const int top = spec.top + 1;
    console.set_window(left, top, left + stack_area_columns - 1, top + stack_area_rows - 1);
}

void draw_separators(Console& console, const WindowSpec& spec) {
    const int frame_right_column = spec.right - spec.left;
    const int frame_bottom_row = spec.bottom - spec.top + 1;

    console.move_cursor(frame_left_column, register_line_row);
    console.put_char(tee_right);
    for (int column = frame_left_column + 1; column < frame_right_column; ++column) {
        console.put_char(horizontal);
    }
    console.put_char(tee_left);
    put_string_at(console, registers_title.column, registers_title.row, " REGISTERS ");

    draw_separator(console, frame_right_column / 2, register_line_row, frame_bottom_row);
    draw_separator(console, function_separator_column, frame_top_row, register_line_row);
}

void draw_stack_boxes(Console& console) {
    console.move_cursor(stack_box.column, stack_box.row);
    draw_single_frame(console, stack_box_width, stack_box_height);
    for (const Label& label : stack_labels) {
        put_string_at(console, stack_label_column, label.row, label.text);
    }
    console.move_cursor(x_box.column, x_box.row);
    draw_single_frame(console, x_box_width, x_box_height);
}

void put_label(Console& console, const PanelLabel& label) {
    put_string_at(console, label.column, label.row, label.text);
}

// Inner window: each command's label where its row places it, the exit label last in its own
// colour, and the exponent key's, which has no command.
void draw_command_list(Console& console) {
    for (const Command& command : commands) {
        if (!command.label.text.empty() && command.code != EXIT) {
            put_label(console, command.label);
        }
    }
    put_label(console, exponent_key_label);
}

void draw_register_labels(Console& console) {
    for (int index = 0; index < register_count; ++index) {
        const std::array<char, 3> label{'R', static_cast<char>('0' + index), ':'};
        put_string_at(console, register_label(index).column, register_label(index).row,
                      std::string_view(label.data(), label.size()));
    }
}

// Whether the last command asks for the registers with every stack panel until the next one.
// The code is the previous cycle's, or what the state file held before the first command.
bool registers_shown_with_stack(std::int16_t command_code) {
    return is_command_code(command_code) &&
           commands[command_code].rules.after == After::redraw_registers_with_stack;
}

} // namespace

void draw_help_panel(Session& session) {
    Console& console = session.console;
    const WindowSpec& spec = session.main_window_spec;
    set_outer_window(console, spec);
    console.set_text_colour(spec.frame_fg);
    console.set_text_background(spec.frame_bg);
    put_string_at(console, functions_title.column, functions_title.row, " FUNCTIONS ");
    draw_separators(console, spec);

    set_stack_area(console, spec);
    console.set_text_background(stack_panel_bg);
    console.clear_window();

    console.set_text_colour(spec.text_fg);
    set_inner_window(console, spec);
    draw_stack_boxes(console);

    console.set_text_colour(spec.text_fg);
    console.set_text_background(spec.text_bg);
    draw_command_list(console);
    draw_register_labels(console);

    console.set_text_colour(exit_label_fg);
    put_label(console, commands[EXIT].label);
}

void show_stack_panel(Session& session, const CalcState& state) {
    Console& console = session.console;
    console.set_text_colour(stack_panel_fg);
    console.set_text_background(stack_panel_bg);
    // In the order of the shown fields.
    const std::array<double, first_register_shown> values{
        state.stack[stack_t], state.stack[stack_z], state.stack[stack_y], state.last_x};
    show_values(session, t_shown, values, state.display_mode);
    if (registers_shown_with_stack(state.command_code)) {
        show_register_panel(session, state);
    }
}

void show_register_panel(Session& session, const CalcState& state) {
    Console& console = session.console;
    console.set_text_colour(session.main_window_spec.text_fg);
    console.set_text_background(session.main_window_spec.text_bg);
    show_values(session, first_register_shown, state.registers, state.display_mode);
}

void show_x_line(Session& session, double x, std::int16_t digits, DisplayMode mode) {
    if (values_wait(session)) {
        session.values.wanted_x = {true, x, mode, digits, session.console.info()};
        return;
    }
    draw_x_line(session.console, x, digits, mode);
}

void forget_wanted_x_line(Session& session) {
    session.values.wanted_x.waiting = false;
}

void draw_values_when_seen(Session& session) {
    session.values.drawing = ValueDrawing::when_seen;
    session.console.before_seen_screens([&session] { draw_wanted_values(session); });
}

void print_number(Console& console, double value, std::int16_t digits, DisplayMode mode) {
    std::array<char, number_text_size> text;
    console.put_string(format_number(text, value, digits, mode));
}

} // namespace rpn
