/* The floor: the least that a full-screen ncursesw program showing the calculator's screen
 * does, in C, so that nothing but the C library and ncurses is loaded. It opens the screen as
 * the calculator does (newterm, the same input modes and colours), pauses the 1 ms that the
 * calculator's start pauses, draws the calculator's first screen cell for cell in the same
 * colour pairs (floor_screen.h, generated from the calculator's own start), and refreshes
 * once. Each key then rewrites one field, the entry field, and refreshes; Esc saves a 132-byte
 * state file atomically where the calculator keeps its own and ends. */
#define NCURSES_WIDECHAR 1
#include "floor_screen.h"

#include <curses.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum {
    escape_key = 27,
    /* Esc alone is told from an escape sequence within this time, as in the calculator. */
    escape_delay_ms = 10,
    state_file_bytes = 132,
};

static void pause_one_millisecond(void) {
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, NULL);
}

static void draw_screen(void) {
    for (int row = 0; row < floor_rows; ++row) {
        for (int column = 0; column < floor_columns; ++column) {
            const struct floor_cell* cell = &floor_cells[row * floor_columns + column];
            const wchar_t text[] = {cell->glyph, L'\0'};
            cchar_t glyph;
            setcchar(&glyph, text, cell->attributes, cell->pair, NULL);
            mvadd_wch(row, column, &glyph);
        }
    }
    move(floor_cursor_row, floor_cursor_column);
    curs_set(floor_cursor_visible);
}

/* The typed characters, shown in the entry field; any other key, or one more than the field
 * holds, empties it. */
static char typed[floor_field_width + 1];

static void rewrite_field(wint_t key) {
    size_t length = strlen(typed);
    if (key > ' ' && key < 127 && length < floor_field_width) {
        typed[length++] = (char)key;
        typed[length] = '\0';
    } else {
        typed[0] = '\0';
        length = 0;
    }
    const struct floor_cell* field =
        &floor_cells[floor_cursor_row * floor_columns + floor_cursor_column];
    attr_set(field->attributes, field->pair, NULL);
    mvprintw(floor_cursor_row, floor_cursor_column, "%-*s", (int)floor_field_width, typed);
    move(floor_cursor_row, floor_cursor_column + (int)length);
    refresh();
}

/* Makes a folder with mode 0700 unless it exists. */
static int make_folder(const char* path) {
    return mkdir(path, 0700) == 0 || errno == EEXIST;
}

/* The calculator's state file's folder: $XDG_STATE_HOME/rpncalc, else ~/.local/state/rpncalc. */
static int state_folder(char* folder, size_t size) {
    const char* state_home = getenv("XDG_STATE_HOME");
    if (state_home != NULL && state_home[0] == '/') {
        return snprintf(folder, size, "%s", state_home) < (int)size && make_folder(folder) &&
               snprintf(folder, size, "%s/rpncalc", state_home) < (int)size && make_folder(folder);
    }
    const char* home = getenv("HOME");
    return home != NULL && home[0] != '\0' &&
           snprintf(folder, size, "%s/.local/state/rpncalc", home) < (int)size &&
           make_folder(folder);
}

/* A new file in the folder, synced, renamed over the old one, and the folder synced. */
static int save_state(void) {
    char folder[PATH_MAX];
    char path[PATH_MAX];
    char temporary[PATH_MAX];
    if (!state_folder(folder, sizeof folder) ||
        snprintf(path, sizeof path, "%s/calc.$$$", folder) >= (int)sizeof path ||
        snprintf(temporary, sizeof temporary, "%s.XXXXXX", path) >= (int)sizeof temporary) {
        return 0;
    }
    const int fd = mkstemp(temporary);
    if (fd < 0) {
        return 0;
    }
    static const unsigned char image[state_file_bytes];
    const int written = write(fd, image, sizeof image) == (ssize_t)sizeof image && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(temporary, path) != 0) {
        unlink(temporary);
        return 0;
    }
    const int folder_fd = open(folder, O_RDONLY | O_DIRECTORY);
    const int synced = folder_fd >= 0 && fsync(folder_fd) == 0;
    if (folder_fd >= 0) {
        close(folder_fd);
    }
    return synced;
}

int main(void) {
    setlocale(LC_CTYPE, "");
    SCREEN* screen = newterm(NULL, stdout, stdin);
    if (screen == NULL) {
        fputs("floor: cannot open the terminal\n", stderr);
        return 1;
    }
    set_escdelay(escape_delay_ms);
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    start_color();
    use_default_colors();
    for (size_t pair = 0; pair < sizeof floor_pair_colours / sizeof floor_pair_colours[0]; ++pair) {
        init_pair((short)(pair + 1), floor_pair_colours[pair][0], floor_pair_colours[pair][1]);
    }
    bkgdset(COLOR_PAIR(1));
    pause_one_millisecond();
    draw_screen();
    refresh();

    for (;;) {
        wint_t key = 0;
        const int result = get_wch(&key);
        if (result == OK && key == escape_key) {
            break;
        }
        if (result != ERR) {
            rewrite_field(key);
        }
    }
    const int saved = save_state();
    endwin();
    delscreen(screen);
    return saved ? 0 : 1;
}
