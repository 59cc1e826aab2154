#include "app/message_text.h"

#include <gtest/gtest.h>
#include <string>

namespace rpn {
namespace {

TEST(MessageText, ControlCharactersAreEscapedAndPrintableTextKept) {
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"plain ASCII", "xterm-256color", "xterm-256color"},
        {"a title and a clear", "\x1b]2;owned\a\x1b[2J", "\\x1B]2;owned\\x07\\x1B[2J"},
        {"line breaks, a NUL and DEL", std::string("a\r\nb\0c\x7f", 7), "a\\x0D\\x0Ab\\x00c\\x7F"},
        {"UTF-8 letters and glyphs", "/home/jürgen/€/𝄞", "/home/jürgen/€/𝄞"},
        {"C1 control CSI in UTF-8",
         "a\xc2\x9b"
         "2J",
         "a\\xC2\\x9B2J"},
        {"U+00A0 is not a control", "a\xc2\xa0z", "a\xc2\xa0z"},
        {"a lone C1 byte",
         "a\x9b"
         "2J",
         "a\\x9B2J"},
        {"a cut UTF-8 character", "a\xe2\x82", "a\\xE2\\x82"},
        {"a lead byte before ASCII", "\xc3(x", "\\xC3(x"},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        EXPECT_EQ(escape_control_characters(test_case.text), test_case.expected);
    }
}

} // namespace
} // namespace rpn
