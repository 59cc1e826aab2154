/*
 * Draws the calculator's panels on a test console and reads the characters, colours and cursor
 * shapes back from it. Most tests open the window and its panels first, then change calc or
 * session, call the show functions again and compare fixed screen positions, so moving a field
 * means changing the numbers here. The fixture's session, calc, console and device carry the state
 * from one call to the next. The last test needs no screen: it checks the command table against
 * the fallback glyphs.
 */
#include "compute/command_table.h"
#include "compute/number_format.h"
#include "terminal/terminal_glyphs.h"
#include "tests/screen_fixture.h"
#include "tests/screen_text.h"
#include "view/panels.h"
#include "view/session.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace rpn {
namespace {

using testing::screen_text;

constexpr std::string_view calculator_title = "  RPN  SCIENTIFIC CALCULATOR  ";

// The main window opened and its panels drawn as at start-up.
class Panels : public testing::ScreenTest {
  protected:
    // The window comes first because the panels are drawn inside it. The assertion leaves only
    // this helper when it fails, not the test that called it.
    void open_panels() {
        session.screen_save =
            open_framed_window(console, calculator_title, session.main_window_spec);
        ASSERT_TRUE(session.screen_save.has_value());
        draw_help_panel(session);
        show_register_panel(session, calc);
        show_stack_panel(session, calc);
    }
};

// Opens the panels step by step instead of through open_panels, because each one leaves its own
// colours current and they are checked after each call. The high digit of an attribute is the
// background and the low one the text: 0x1F is white on blue, 0x07 grey on black.
TEST_F(Panels, DrawingLeavesTheInnerWindowAndItsColoursCurrent) {
    session.screen_save = open_framed_window(console, calculator_title, session.main_window_spec);
    draw_help_panel(session);
    ConsoleInfo info = console.info();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(
        (std::array{info.window_left, info.window_top, info.window_right, info.window_bottom}),
        (std::array<std::uint8_t, 4>{4, 3, 76, 22}));
    EXPECT_EQ(info.attribute, 0x1F) << "white on text_bg";

    show_register_panel(session, calc);
    EXPECT_EQ(console.info().attribute, 0x17) << "text_fg on text_bg";
    show_stack_panel(session, calc);
    EXPECT_EQ(console.info().attribute, 0x07) << "grey on black";
}

TEST_F(Panels, RefreshesHideTheCursorAndShowItInTheConfiguredShape) {
    // The mode and the scheme are set before the panels open, so that both refreshes already use
    // the monochrome cursor shape.
    device.set_video_mode(7);
    use_monochrome_scheme(session);
    open_panels();
    const auto& shapes = device.cursor_shapes();
    // Two refreshes, registers and stack, with two entries each: first the hidden cursor, then the
    // visible one. Opening the window and drawing the help panel add none.
    ASSERT_EQ(shapes.size(), 4u);
    for (std::size_t refresh = 0; refresh < shapes.size(); refresh += 2) {
        EXPECT_NE(shapes[refresh].first & cursor_hidden_bit, 0);
        EXPECT_EQ(shapes[refresh + 1], (std::pair<std::uint8_t, std::uint8_t>{11, 12}));
    }
}

// Where the values wait for a seen screen, a panel keeps what each field was asked for, draws
// nothing and leaves the cursor alone.
TEST_F(Panels, WhileValuesWaitThePanelsKeepThemAndLeaveTheCursorAlone) {
    // The panels are drawn once before waiting is switched on, so the screen holds old values that
    // must survive the later calls.
    open_panels();
    draw_values_when_seen(session);
    const std::size_t shapes_before = device.cursor_shapes().size();
    const std::string t_shown_before = screen_text(console, screen_row(t_field));
    calc.stack = {1.0, 2.0, 3.0, 4.0};
    calc.registers[9] = 6.0;
    show_stack_panel(session, calc);
    show_register_panel(session, calc);

    EXPECT_EQ(device.cursor_shapes().size(), shapes_before);
    EXPECT_EQ(screen_text(console, screen_row(t_field)), t_shown_before);
    // The list of wanted values starts with T and ends with R9. T takes the last element of the
    // stack, hence 4.0.
    const WantedValue& t_wanted = session.values.wanted.front();
    EXPECT_TRUE(t_wanted.waiting);
    EXPECT_EQ(t_wanted.value, 4.0);
    const WantedValue& r9_wanted = session.values.wanted.back();
    EXPECT_TRUE(r9_wanted.waiting);
    EXPECT_EQ(r9_wanted.value, 6.0);
}

// The panels follow the display mode but not display_digits: with FIX 2, 1.5 still shows nine
// decimals, and with SCI 3, -2 shows ten, since the exponent form adds one.
TEST_F(Panels, PanelValuesTakeNineDigitsInTheDisplayMode) {
    struct Case {
        const char* name;
        DisplayMode display_mode;
        std::int16_t display_digits;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {"FIX 2 affects the X line only", DisplayMode::fix, 2, 1.5, "1.500000000"},
        {"SCI", DisplayMode::sci, 9, 1.0, "1.0000000000e+00"},
        {"SCI 3", DisplayMode::sci, 3, -2.0, "-2.0000000000e+00"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        // GoogleTest calls SetUp once for each test, not for each row, so it is repeated here to
        // start every case anew.
        SetUp();
        open_panels();
        calc.display_mode = example.display_mode;
        calc.display_digits = example.display_digits;
        // The first element differs from the others, so a line that took its value from the wrong
        // place would not match.
        calc.stack = {9.0, example.value, example.value, example.value};
        calc.last_x = example.value;
        calc.registers.fill(example.value);
        show_stack_panel(session, calc);
        show_register_panel(session, calc);

        // Pads to the 17 columns compared. The expected text must not be longer, because the
        // unsigned subtraction would wrap; "-2.0000000000e+00" fills them exactly.
        const std::string field = example.expected + std::string(17 - example.expected.size(), ' ');
        EXPECT_EQ(screen_text(console, 4, 12, 28), field) << "T";
        EXPECT_EQ(screen_text(console, 6, 12, 28), field) << "Z";
        EXPECT_EQ(screen_text(console, 8, 12, 28), field) << "Y";
        EXPECT_EQ(screen_text(console, 12, 15, 31), field) << "LASTx";
        // The registers stand in two columns of five: R0 to R4 from column 19, R5 to R9 from
        // column 55. R7 is in the right column at index 2, so in row 20.
        for (int index = 0; index < 5; ++index) {
            EXPECT_EQ(screen_text(console, 18 + index, 19, 35), field) << "R" << index;
            EXPECT_EQ(screen_text(console, 18 + index, 55, 71), field) << "R" << index + 5;
        }
    }
}

TEST_F(Panels, AShorterTextLeavesNoTraceOfAnEighteenCharacterOne) {
    // Each value takes 18 characters. -1000000000 gets there because its shortened precision falls
    // below zero and gives six decimals: a sign, ten digits, the point and six more.
    const struct {
        const char* name;
        DisplayMode display_mode;
        double long_value;
    } cases[] = {
        {"exponent form", DisplayMode::fix, -1.0000000001e100},
        {"fixed form", DisplayMode::fix, -1000000000.0},
        {"SCI", DisplayMode::sci, -1.0000000001e100},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        SetUp();
        open_panels();
        calc.display_mode = example.display_mode;
        calc.stack[stack_y] = example.long_value;
        calc.last_x = example.long_value;
        calc.registers[4] = example.long_value;
        calc.registers[9] = example.long_value;
        show_stack_panel(session, calc);
        show_register_panel(session, calc);
        ASSERT_EQ(screen_text(console, 8, 12, 29).size(), 18u) << "the text fills the 18 columns";
        // The LASTx field has 17 columns up to the side of its box, so the 18th character covers
        // that side in column 32.
        EXPECT_EQ(screen_text(console, 12, 15, 32), screen_text(console, 8, 12, 29))
            << "over the box's side";

        // No SetUp in between: the short values must clear what the long ones left on the same
        // screen.
        calc.stack[stack_y] = 2.0;
        calc.last_x = 2.0;
        calc.registers[4] = 2.0;
        calc.registers[9] = 2.0;
        show_stack_panel(session, calc);
        show_register_panel(session, calc);
        const std::string field =
            example.display_mode == DisplayMode::sci ? "2.0000000000e+00  " : "2.000000000       ";
        EXPECT_EQ(screen_text(console, 8, 12, 29), field) << "Y";
        EXPECT_EQ(screen_text(console, 22, 19, 36), field) << "R4";
        EXPECT_EQ(screen_text(console, 22, 55, 72), field) << "R9";
        // After the short value the box's side must be back in column 32, so the refresh has to
        // redraw it as well as blank the field.
        EXPECT_EQ(screen_text(console, 12, 15, 32), field.substr(0, 17) + "│") << "LASTx";
        EXPECT_EQ(console.screen().at(32, 12).attribute, 0x07) << "the box's side in its colours";
    }
}

TEST_F(Panels, RegistersAreRedrawnWithTheStackOnlyAfterStoOrRcl) {
    // show_stack_panel looks at the command code to decide whether to redraw the registers too.
    // CLREGS is not among the codes that make it do so, so after it the register panel needs its
    // own call.
    const std::array<std::pair<CommandCode, bool>, 6> cases{{
        {STO, true},
        {RCL, true},
        {CLREGS, false},
        {ADD, false},
        {CLX, false},
        {HMS_MINUS, false},
    }};
    for (const auto& [code, redrawn] : cases) {
        SCOPED_TRACE(code);
        SetUp();
        open_panels();
        calc.registers[3] = 5.0;
        calc.registers[9] = 6.0;
        // Set after open_panels, so that only the refresh below sees this code. R3 and R9 stand
        // for the two columns of registers; where nothing is redrawn they keep the zeros of the
        // first drawing.
        calc.command_code = code;
        show_stack_panel(session, calc);
        EXPECT_EQ(screen_text(console, 21, 19, 29), redrawn ? "5.000000000" : "0.000000000");
        EXPECT_EQ(screen_text(console, 22, 55, 65), redrawn ? "6.000000000" : "0.000000000");
    }
}

// The label as the console leaves it: a backspace byte steps back over the byte before it.
std::string label_as_shown(std::string_view label) {
    std::string shown;
    for (const char byte : label) {
        if (byte == '\b') {
            // Needs a byte before the backspace, since pop_back on an empty string is undefined.
            // "ab\bc" becomes "ac".
            shown.pop_back();
        } else {
            shown += byte;
        }
    }
    return shown;
}

// Each label stands where its command's row places it, whole: no other label writes over it.
TEST_F(Panels, EveryCommandLabelStandsWhereItsRowPlacesIt) {
    open_panels();
    // The exponent key's label has no row in the command table, so it is added by hand.
    std::vector<PanelLabel> labels{exponent_key_label};
    for (const Command& command : commands) {
        if (!command.label.text.empty()) {
            labels.push_back(command.label);
        }
    }
    for (const PanelLabel& label : labels) {
        SCOPED_TRACE(label.text);
        const std::string shown = label_as_shown(label.text);
        for (std::size_t at = 0; at < shown.size(); ++at) {
            const int column = label.column + static_cast<int>(at);
            // Compares the stored byte, not its glyph. The cast matters for bytes above 127, which
            // are negative where char is signed.
            EXPECT_EQ(console.cell_at(column, label.row).character,
                      static_cast<std::uint8_t>(shown[at]))
                << "column " << column;
        }
    }
}

TEST_F(Panels, TheBackspaceInTheRadToDegLabelLeavesNothingAfterTheD) {
    // Makes sure the label still contains a backspace; without one the check below would prove
    // nothing.
    ASSERT_NE(commands[RAD_TO_DEG].label.text.find('\b'), std::string_view::npos);
    open_panels();
    EXPECT_EQ(screen_text(console, 14, 51, 65), "< - R→D        ");
}

TEST_F(Panels, NumbersAreWrittenAtTheCursorWithoutPadding) {
    console.set_window(3, 2, 40, 4);
    console.put_string("##########################");
    // The position counts from 1 inside the window: column 5 of a window that starts at screen
    // column 3 is screen column 7. The six characters of -2.500 cover columns 7 to 12 and leave
    // the cursor at 5 + 6 = 11.
    console.move_cursor(5, 1);
    console.set_text_attribute(0x1F);
    print_number(console, -2.5, 3, calc.display_mode);
    EXPECT_EQ(testing::screen_text(console, 2, 3, 28), "####-2.500################");
    for (int column = 7; column <= 12; ++column) {
        EXPECT_EQ(console.screen().at(column, 2).attribute, 0x1F);
    }
    EXPECT_EQ(console.screen().at(13, 2).attribute, normal_attribute);
    EXPECT_EQ(console.cursor_column(), 11);
    EXPECT_EQ(console.cursor_row(), 1);
}

// Where the locale has no UTF-8, the command panel still names each key once: Backspace's
// arrow is not the "<" of R->D.
TEST(TerminalGlyphs, EveryKeyOnTheCommandPanelShowsAsItsOwn) {
    std::map<std::string, std::string_view> named;
    for (const Command& command : commands) {
        if (command.label.text.empty()) {
            continue;
        }
        std::string key;
        // The key is the part before " - ", so "< - R→D" gives "<". A label without that separator
        // counts whole, because substr then runs to the end.
        for (const char byte : command.label.text.substr(0, command.label.text.find(" - "))) {
            key += fallback_glyph(static_cast<std::uint8_t>(byte)).character;
        }
        // emplace keeps the earlier entry when the key is already there and returns it, so the
        // message can name both commands.
        const auto [earlier, first] = named.emplace(key, command.name);
        EXPECT_TRUE(first) << command.name << " and " << earlier->second << " both show " << key;
    }
}

} // namespace
} // namespace rpn
