#include "terminal/terminal_type.h"

#include "terminal/terminal_curses.h"
// After curses.h, and in a file of its own: term.h defines a macro for every capability name.
#include <cstdint>
#include <term.h>

namespace rpn {

std::string terminal_type_problem(const char* type, int terminal_fd) {
    int error = 0;
    if (setupterm(type, terminal_fd, &error) != OK) {
        return std::string("unknown terminal type '") + type + "'";
    }
    const char* move_cursor = tigetstr("cup");
    const bool can_move_cursor =
        move_cursor != nullptr && reinterpret_cast<std::intptr_t>(move_cursor) != -1;
    del_curterm(cur_term);
    if (!can_move_cursor) {
        return std::string("terminal type '") + type + "' cannot move the cursor";
    }
    return {};
}

} // namespace rpn
