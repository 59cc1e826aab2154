// The floor for start-up time and peak memory: the least that any full-screen ncursesw program
// does. It sets the locale, opens the screen with newterm, sets the input modes, draws one
// 80 x 25 screen of text inside a double frame, refreshes once, waits for Esc and ends with
// endwin. The frame's bottom-right corner is the same glyph that ends the calculator's first
// screen, so the pseudo-terminal benchmark detects both screens by one rule.
#include <clocale>
#include <cstdio>
#include <curses.h>

namespace {

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
constexpr int escape_key = 27;
// Esc alone is told from an escape sequence within this time, as in the calculator.
constexpr int escape_delay_ms = 10;

void draw_frame() {
    mvaddstr(0, 0, "╔");
    mvaddstr(0, screen_columns - 1, "╗");
    mvaddstr(screen_rows - 1, 0, "╚");
    for (int column = 1; column < screen_columns - 1; ++column) {
        mvaddstr(0, column, "═");
        mvaddstr(screen_rows - 1, column, "═");
    }
    for (int row = 1; row < screen_rows - 1; ++row) {
        mvaddstr(row, 0, "║");
        mvaddstr(row, screen_columns - 1, "║");
    }
    // Writing the screen's last cell moves the cursor past the end; curses reports that as an
    // error although the cell is drawn.
    mvaddstr(screen_rows - 1, screen_columns - 1, "╝");
}

// Every inner cell holds a letter, so the screen carries as much text as a full one can.
void draw_text() {
    for (int row = 1; row < screen_rows - 1; ++row) {
        for (int column = 1; column < screen_columns - 1; ++column) {
            mvaddch(row, column, 'a' + (row + column) % 26);
        }
    }
}

} // namespace

int main() {
    std::setlocale(LC_ALL, "");
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        std::fputs("floor: cannot open the terminal\n", stderr);
        return 1;
    }
    set_escdelay(escape_delay_ms);
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    draw_text();
    draw_frame();
    refresh();
    while (getch() != escape_key) {
    }
    endwin();
    delscreen(screen);
    return 0;
}
