/*
 * Checks the functions that make words and characters fit to be shown in a message. One table
 * passes raw strings to escape_control_characters; the other compares finished results of
 * quoted_word, named_character and place_in_text. The last of these shows both other forms at
 * once: the character with its code point, then the word around it, cut if it is long.
 */
#include "app/message_text.h"

#include <gtest/gtest.h>
#include <string>

namespace rpn {
namespace {

// Bytes that do not form valid UTF-8 are escaped one by one, so a cut character gives "\xE2\x82",
// while valid characters pass unchanged unless they are controls.
TEST(MessageText, ControlCharactersAreEscapedAndPrintableTextKept) {
    const struct {
        const char* name;
        // A std::string, so that a row can hold a NUL: that row passes its length of 7, since a
        // plain literal would end at the NUL.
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
        {"a surrogate", "a\xed\xa0\x80", "a\\xED\\xA0\\x80"},
        {"an overlong NUL", "a\xc0\x80", "a\\xC0\\x80"},
        {"an overlong three-byte form", "\xe0\x80\x80z", "\\xE0\\x80\\x80z"},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        EXPECT_EQ(escape_control_characters(test_case.text), test_case.expected);
    }
}

// The limit counts characters, not bytes, and the ellipsis is one of them.
TEST(MessageText, LongWordsAreCutAndUnusualCharactersNamed) {
    // Exactly at the limit. With one more Q, 39 letters and the ellipsis remain, which makes forty
    // again.
    const std::string forty(40, 'Q');
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"a short word whole", quoted_word("sin"), "'sin'"},
        {"forty characters whole", quoted_word(forty), "'" + forty + "'"},
        {"one more is cut to forty", quoted_word(forty + "Q"), "'" + std::string(39, 'Q') + "…'"},
        {"cut between characters, not bytes", quoted_word(std::string(38, 'a') + "×××"),
         "'" + std::string(38, 'a') + "×…'"},
        {"an ASCII character as it is", named_character("i"), "'i'"},
        {"a character outside ASCII with its code point", named_character("×"), "'×' (U+00D7)"},
        {"one beyond the first plane", named_character("𝄞"), "'𝄞' (U+1D11E)"},
        {"a control character", named_character("\x1B"), "'\x1B' (U+001B)"},
        {"a byte that begins no character", named_character("\xC3"), "byte 0xC3"},
        {"a surrogate, which is no character", named_character("\xED\xA0\x80"), "byte 0xED"},
        {"a key inside its word", place_in_text({3, 5}, "i", "sin"),
         "line 3, column 5: 'i' in 'sin'"},
        {"a word that is its key", place_in_text({1, 1}, "/", "/"), "line 1, column 1: '/'"},
        {"a character inside a long word", place_in_text({1, 45}, "é", std::string(50, 'a') + "é"),
         "line 1, column 45: 'é' (U+00E9) in '" + std::string(39, 'a') + "…'"},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        EXPECT_EQ(test_case.text, test_case.expected);
    }
}

} // namespace
} // namespace rpn
