// The one way the terminal device's files include ncurses: with its wide-character interface
// (cchar_t, wget_wch), which the code-page-437 glyphs and non-ASCII keys need.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
