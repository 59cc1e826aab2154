// The text form of keys, written: whatever the keys of a command, the reader types back
// exactly those keys from the text, alone and after other commands' lines.
#include "language/key_text.h"
#include "language/key_writer.h"
#include "model/keys.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace rpn {
namespace {

std::string text_of(std::string_view keys) {
    std::string text;
    append_key_text(text, keys);
    return text;
}

TEST(KeyWriter, WritesTheKeysOfACommandAsTheReaderTypesThem) {
    struct Case {
        const char* name;
        std::string keys;
        std::string text;
    };
    const Case cases[] = {
        {"a correction", "12\b3+", "12<BS>3+"},
        {"Enter and Esc by name", "2\r\x1b", "2<Enter><Esc>"},
        {"a prompt's answer", "f4", "f4"},
        {"STO's operation", "5[+3", "5[+3"},
        {"R->D before a letter", "<s", "< s"},
        {"R->D before a name", "<\b", "<<BS>"},
        {"SCI's digit after a mantissa", "664E6", "664E 6"},
        {"two exponents, no number", "1.5e3E2", "1.5e3E2"},
        {"after grouping commas", "1,2E5", "1,2E 5"},
        {"a sign and an exponent", "5me3m<", "5me3m<"},
        {"a key's name spelt: b refused, then the sine", "bs", "b s"},
        {"in any case", "BS", "B S"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(text_of(test.keys), test.text);
        EXPECT_EQ(keys_of(read_key_text(test.text)), test.keys);
    }
}

// Random commands: entry keys, then a command key and maybe a prompt's answer; the lines of
// a tape, each ending in a comment, read back as all their keys in order.
TEST(KeyWriter, LinesOfRandomCommandsReadBackAsTheirKeys) {
    std::mt19937 random(27);
    const auto pick = [&random](std::string_view from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const std::string entry_keys = "0123456789.em\bqz,!~#";
    const std::string command_keys = "+-*/sScCtT\\xXildDygnrpNGFfE[]RUPZ<>{}\r";
    for (int session = 0; session < 2000; ++session) {
        std::string all_keys;
        std::string text;
        for (int line = 0; line < 6; ++line) {
            std::string keys;
            for (int count = std::uniform_int_distribution<int>(0, 8)(random); count > 0; --count) {
                keys += pick(entry_keys);
            }
            keys += pick(command_keys);
            // FIX, SCI, RCL and STO (with or without its operation) take a digit.
            const bool store = keys.back() == '[';
            if (store && pick("01") == '1') {
                keys += pick("+-*/");
            }
            if (store || std::string_view("fE]").find(keys.back()) != std::string_view::npos) {
                keys += pick("0123456789");
            }
            while (keys.front() == '#') {
                keys.erase(0, 1);
            }
            all_keys += keys;
            append_key_text(text, keys);
            text += "  # comment\n";
        }
        ASSERT_EQ(keys_of(read_key_text(text)), all_keys) << text;
    }
}

} // namespace
} // namespace rpn
