#include "terminal/terminal_type.h"

#include "terminal/terminal_curses.h"
// After curses.h, and in a file of its own: term.h defines a macro for every capability name.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <term.h>

namespace rpn {

namespace {

// Curses keeps coordinates in this type, and cannot open a larger screen.
constexpr int largest_curses_side = std::numeric_limits<NCURSES_SIZE_T>::max();
// Curses keeps three screens of the terminal's size, some 80 bytes a cell in all, and the
// system lends the memory before it is touched: 30000 x 30000 would grow for minutes towards
// 72 GB before any shortage is said. Two million cells (2048 x 1024) take about 170 MB, more
// than any terminal on a real display needs.
constexpr long long largest_screen_cells = 2048LL * 1024;

bool set_in_environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

} // namespace

std::string terminal_type_problem(const char* type, int terminal_fd) {
    int error = 0;
    if (setupterm(type, terminal_fd, &error) != OK) {
        return std::string("unknown terminal type '") + type + "'";
    }
    const char* move_cursor = tigetstr("cup");
    const bool can_move_cursor =
        move_cursor != nullptr && reinterpret_cast<std::intptr_t>(move_cursor) != -1;
    // The size as curses takes it: the terminal's, or LINES and COLUMNS.
    const int row_count = LINES;
    const int column_count = COLS;
    del_curterm(cur_term);
    if (!can_move_cursor) {
        return std::string("terminal type '") + type + "' cannot move the cursor";
    }
    if (row_count > largest_curses_side || column_count > largest_curses_side ||
        static_cast<long long>(row_count) * column_count > largest_screen_cells) {
        return terminal_size_text(row_count, column_count) +
               " is larger than the calculator can use";
    }
    return {};
}

std::string terminal_size_text(int row_count, int column_count) {
    const bool from_environment = set_in_environment("LINES") || set_in_environment("COLUMNS");
    return "a terminal of " + std::to_string(column_count) + " x " + std::to_string(row_count) +
           (from_environment ? " (as LINES and COLUMNS give it)" : "");
}

} // namespace rpn
