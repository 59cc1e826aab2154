/*
 * Appends one glyph per cell, so trailing blanks are not trimmed; an inverted column range gives
 * an empty string.
 */
#include "console/screen_text.h"

#include "model/utf8.h"
#include "terminal/cp437.h"

namespace rpn {

std::string screen_text(const ScreenImage& screen, int row, int first_column, int last_column) {
    std::string text;
    for (int column = first_column; column <= last_column; ++column) {
        append_utf8(text, cp437_to_unicode[screen.at(column, row).character]);
    }
    return text;
}

} // namespace rpn
