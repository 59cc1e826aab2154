// The OSC 52 sequence for --copy: the text in base64, padded for every length of its last group.
#include "app/clipboard.h"

#include <gtest/gtest.h>

namespace rpn {
namespace {

TEST(Clipboard, TheSequenceCarriesTheTextInBase64) {
    const struct {
        const char* name;
        std::string_view text;
        std::string base64;
    } cases[] = {
        {"nothing", "", ""},
        {"one byte over a group", "a", "YQ=="},
        {"two bytes over", "ab", "YWI="},
        {"whole groups", "abc", "YWJj"},
        {"a number", "-2.5e-12", "LTIuNWUtMTI="},
        {"every bit of the last digits", "\xFF\xFE\xFD", "//79"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(clipboard_sequence(test.text), "\x1B]52;c;" + test.base64 + "\a");
    }
}

} // namespace
} // namespace rpn
