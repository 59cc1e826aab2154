// The text form of keys: the keys that a text types, and, run through the calculator, the
// numbers that those keys enter.
#include "app/key_run.h"
#include "harness.h"
#include "language/key_text.h"
#include "language/pasted_keys.h"
#include "model/calc_state.h"
#include "persist/state_file.h"

#include <gtest/gtest.h>

namespace rpn {
namespace {

// In keys, \r stands for Enter, \b for Backspace and \x1B for Esc; the name only labels a failure.
struct TextCase {
    const char* name;
    std::string_view text;
    std::string keys;
};

// The keys of all tokens are joined before they are compared, so a row fixes the order of the keys
// and the Enters between numbers, but not which token carries them.
TEST(KeyText, TypesTheKeysOfEachToken) {
    // An m after the mantissa changes its sign and an m after the exponent changes the exponent's:
    // -2e-1005 becomes .000002me999m, minus 0.000002 times ten to the -999. A number too long for
    // 11 characters gives up its point for an exponent, and more digits are rounded:
    // 123456789012345 keeps 12345678901 and e4. After a number typed in another form, f and
    // Backspace open and leave a prompt, which ends the number, so that a following m or Backspace
    // acts on the finished number and not on its last character.
    const TextCase cases[] = {
        {"numbers and operators", "2 3 + -1.5 *", "2\r3+1.5m*"},
        {"a named Enter", "5 <Enter> *", "5\r*"},
        {"Backspace and Esc", "12 <BS> <Backspace> <Esc>", "12\b\b\x1B"},
        {"an exponent is a number", "1E5", "100000"},
        {"a capital E without digits before it is SCI", "E5", "E5"},
        {"FIX 2", "f2", "f2"},
        {"STO+ 3", "[+3", "[+3"},
        {"keys in one token", "3+4*", "3+4*"},
        {"Enter between numbers only", "1 2 3 + 4", "1\r2\r3+4"},
        {"Enter before a token that goes on with digits", "2 3+4*", "2\r3+4*"},
        {"no Enter before a command after a number", "2 s", "2s"},
        {"other blanks", "\t2\n3\r\n+\v\f", "2\r3+"},
        {"nothing", " \n ", ""},
        {"<> is two keys", "<>", "<>"},
        {"a plus sign types nothing", "+7", "7"},
        {"a leading point", ".5", ".5"},
        {"a trailing point", "5.", "5."},
        {"minus as a sign change after the digits", "-12", "12m"},
        {"a negative exponent without an exponent key", "-12.5e-3", ".0125m"},
        {"zeros as written", "007.250", "007.250"},
        {"zero as written", "0.000", "0.000"},
        {"zeros go where the number is typed in another form", "+007.250", "7.25"},
        {"negative zero", "-0", "0m"},
        {"eleven digits fit", "-12345678901", "12345678901m"},
        {"ten digits and a point fit", "1234567.891", "1234567.891"},
        {"too long with its point: an exponent instead", "1234567890.5", "12345678905e1m"},
        {"a long mantissa rounded down", "123456789012345", "12345678901e4"},
        {"a long mantissa rounded up", "0.123456789016", "12345678902e11m"},
        {"rounding carries over every digit", "99999999999.5", "1e11"},
        {"a small number", "1.5e-20", "15e21m"},
        {"a large number", "6.02e23", "602e21"},
        {"the largest exponent", "1e999", "1e999"},
        {"beyond it, zeros in the mantissa", "1e1005", "1000000e999"},
        {"below the smallest, a fraction in the mantissa", "-2e-1005", ".000002me999m"},
        {"not a number: two points", "1.2.3", "1.2.3"},
        {"not a number: an e without digits", "1e", "1e"},
        {"a minus alone subtracts", "5 2 -", "5\r2-"},
        {"below the smallest power, a digit after the point", "1.5e-308", "1.5e308m"},
        {"Enter after a number that a token leaves under way", "3+4 5 *", "3+4\r5*"},
        {"a prompt's digit is no number", "f 2 3", "f23"},
        {"nor STO's", "[ + 3 4", "[+34"},
        {"a named key inside a word", "2<Enter>3+", "2\r3+"},
        {"a named key after a prompt", "f<Esc>", "f\x1B"},
        {"a prompt left with Backspace is the entry line again", "f<BS> 5 6", "f\b5\r6"},
        {"STO's operation prompt too", "[+<BS> 12<BS> 3", "[+\b12\b\r3"},
        {"so after a number in another form's closing keys", "2e3 m 12<BS> 3", "2000f\bm12\b\r3"},
        {"named keys side by side", "<BS><Esc>", "\b\x1B"},
        {"a < before no letter is R->D", "< 3< <5 <<BS>", "<3<<5<\b"},
        {"a comment to the end of its line", "1 # 2 3\n4", "1\r4"},
        {"a comment that ends the text", "1 #", "1"},
        {"a # inside a word is a key", "2#3", "2#3"},
        {"m after a number in another form acts on X", "2e3 m", "2000f\bm"},
        {"not on the exponent that typed it", "1.5e-12 m", "15e13mf\bm"},
        {"e after it begins a new number", "2e3 e5", "2000f\be5"},
        {"Backspace after it clears X", "2e3 <BS>", "2000f\b\b"},
        {"a command after it needs no closing", "2e3 s", "2000s"},
        {"m after a number as written changes its sign", "-12 m", "12mm"},
        {"Backspace after it edits it", "12 <BS>", "12\b"},
        {"e after it goes on to its exponent", "2 e3", "2e3"},
        {"a word that is no number types its characters", "2e3m", "2e3m"},
        {"a word with a key's name in it types its characters", "Tabs escE", "TabsescE"},
    };
    for (const TextCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(keys_of(read_key_text(test.text)), test.keys);
    }
}

// A token of a word that the reader holds whole.
TypedToken whole_word(std::string token, TextPlace place, std::string keys, bool number) {
    return {std::move(token), place, std::move(keys), number, {}, 0, false};
}

TEST(KeyText, TellsWhereEachTokenStandsAndWhatTypesEachKey) {
    // The Enter that parts 2 from -3.5 belongs to the token before the blank, while -3.5 gets none
    // because a command follows. Places count from 1 and a tab takes one column, so the * stands
    // at 2:2. The comment gives no token.
    const std::vector<TypedToken> expected{
        whole_word("2", {1, 3}, "2\r", true), whole_word("-3.5", {1, 5}, "3.5m", true),
        whole_word("*", {2, 2}, "*", false), whole_word("s<Esc>", {3, 1}, "s\x1B", false)};
    const std::vector<TypedToken> tokens = read_key_text("  2 -3.5\n\t* # 4\ns<Esc>");
    EXPECT_EQ(tokens, expected);
    // The key index counts the token's keys, not its characters: key 2 of -3.5 is the 5 in 3.5m. A
    // number's keys lead back to the whole word, whereas in s<Esc> each key leads to its own
    // character or name.
    const struct {
        const char* name;
        std::size_t token;
        std::size_t key;
        std::string_view source;
        TextPlace place;
    } sources[] = {
        {"a number's keys come from the whole word", 1, 2, "-3.5", {1, 5}},
        {"so does the Enter of the blank after it", 0, 1, "2", {1, 3}},
        {"a key from its character", 3, 0, "s", {3, 1}},
        {"a named key from its name", 3, 1, "<Esc>", {3, 2}},
    };
    for (const auto& test : sources) {
        SCOPED_TRACE(test.name);
        const KeySource source = key_source(tokens[test.token], test.key);
        EXPECT_EQ(source.text, test.source);
        EXPECT_EQ(source.place, test.place);
    }
}

// The token is the whole word and refused is the part at fault, whose place is the one expected:
// in 12<Tab>3 that is column 3, not 1. The reason need only be a fragment of the message.
struct RefusalCase {
    const char* name;
    std::string_view text;
    std::string token;
    std::string refused;
    TextPlace place;
    std::string reason;
};

TEST(KeyText, RefusesWhatNoKeysType) {
    // The limits follow from the entry line's 11 characters and the powers of ten it forms.
    // 1.2345678901e-299 fills all 11 with digits, so its power would have to be -309, one past
    // 308. 1.7976931348623157e308 rounds up to 1.7976931349e308, past the largest double, and so
    // does -179769313485e297, whose twelfth digit is 5. 1e1011 fails because even 10000000000e999
    // reaches only 1e1009.
    const RefusalCase cases[] = {
        {"an unknown key name",
         "1 <Tab>",
         "<Tab>",
         "<Tab>",
         {1, 3},
         "no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc>"},
        {"key names are spelt exactly",
         "<enter>",
         "<enter>",
         "<enter>",
         {1, 1},
         "no key has this name"},
        {"an unknown name inside a word",
         "12<Tab>3",
         "12<Tab>3",
         "<Tab>",
         {1, 3},
         "no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc>"},
        {"a name without its >",
         "2 1<s",
         "1<s",
         "<s",
         {1, 4},
         "no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc> (a '<' "
         "before a letter begins a name: write '< s' for the key '<', then s)"},
        {"eleven digits below 1e-298",
         "1.2345678901e-299",
         "1.2345678901e-299",
         "1.2345678901e-299",
         {1, 1},
         "a number that the entry line cannot type: below 1e-298 it takes fewer digits, and "
         "none below 1e-318"},
        {"one digit below 1e-318", "-3e-320", "-3e-320", "-3e-320", {1, 1}, "cannot type"},
        {"grouping commas",
         "2\n -1,234.5 +",
         "-1,234.5",
         "-1,234.5",
         {2, 2},
         "a number with grouping commas; write it without them"},
        {"a decimal comma", "1,5", "1,5", "1,5", {1, 1}, "a number with grouping commas"},
        {"the largest double, rounded to 11 digits beyond the range",
         "1.7976931348623157e308",
         "1.7976931348623157e308",
         "1.7976931348623157e308",
         {1, 1},
         "a number that the entry line cannot type: rounded to 11 digits, it lies beyond the "
         "largest double, 1.7976931348e308"},
        {"the smallest that rounds so, negative",
         "-179769313485e297",
         "-179769313485e297",
         "-179769313485e297",
         {1, 1},
         "beyond the largest double"},
        {"too large for any form",
         "1e1011",
         "1e1011",
         "1e1011",
         {1, 1},
         "a number out of the range that the entry line can type"},
        {"too small for any form", "1e-1011", "1e-1011", "1e-1011", {1, 1}, "out of the range"},
        {"a key's name spelt out",
         "3 Enter 4 +",
         "Enter",
         "Enter",
         {1, 3},
         "a key's name without its brackets; write <Enter> for the key"},
        {"in any case", "esc", "esc", "esc", {1, 1}, "write <Esc> for the key"},
        {"BS", "12 bS", "bS", "bS", {1, 4}, "write <BS> for the key"},
        {"Backspace", "BACKSPACE", "BACKSPACE", "BACKSPACE", {1, 1}, "write <Backspace>"},
        {"Tab, which no key is",
         "1\n\tTab",
         "Tab",
         "Tab",
         {2, 2},
         "a key's name without its brackets; the calculator has no Tab key"},
        {"a character outside ASCII",
         "2 3\xC3\x97",
         "3\xC3\x97",
         "\xC3\x97",
         {1, 4},
         "no key types this character"},
        {"a control character", "a\033b", "a\033b", "\033", {1, 2}, "no key types this character"},
        {"a byte that begins no character",
         "\x80\x80 1",
         "\x80\x80",
         "\x80\x80",
         {1, 1},
         "no key types this character"},
    };
    for (const RefusalCase& test : cases) {
        SCOPED_TRACE(test.name);
        try {
            read_key_text(test.text);
            ADD_FAILURE() << "not refused";
        } catch (const KeyTextError& error) {
            EXPECT_EQ(error.token(), test.token);
            EXPECT_EQ(error.refused(), test.refused);
            EXPECT_EQ(error.place(), test.place);
            const std::string reason = error.what();
            EXPECT_NE(reason.find(test.reason), std::string::npos) << reason;
        }
    }
}

// Everything that one reader gives for the text in blocks of the given size, and the
// refusal that ends it, if any.
struct ReadInBlocks {
    std::vector<TypedToken> tokens;
    // Empty when the text was read to its end, otherwise the word at fault with its line and
    // column, as in "<Ent 1:7".
    std::string refusal;
};
// Feeds one reader consecutive cuts of the text and collects tokens through its callback, keeping
// those given before a refusal. The block size must not be 0, or the loop would never move on.
// Cuts fall between bytes, so they can split a name, a CR LF or a character.
ReadInBlocks read_in_blocks(std::string_view text, std::size_t block_size) {
    ReadInBlocks read;
    KeyTextReader reader([&](TypedToken&& token) { read.tokens.push_back(std::move(token)); });
    try {
        for (std::size_t at = 0; at < text.size(); at += block_size) {
            reader.read(text.substr(at, block_size));
        }
        // A word at the end of the text has no blank after it, so only this call shows that it is
        // complete. That word may be refused here, hence the place inside the try.
        reader.end();
    } catch (const KeyTextError& error) {
        read.refusal = error.token() + " " + std::to_string(error.place().line) + ":" +
                       std::to_string(error.place().column);
    }
    return read;
}

// The text read in one piece is the reference, so this test asks only that the blocks make no
// difference; whether the tokens are right is left to the tests above.
TEST(KeyTextReader, BlocksOfAnySizeReadAsTheWholeText) {
    const std::string_view texts[] = {
        "2 3 + -1.5 *",
        "12345678901234.5 1.5e-12 m 2e3 <BS> 7",
        "2<Enter>3+ f<Esc> <BS><Esc> << 1",
        "# a comment\n1 # 2 3\n\t4 #\n#\n5",
        "1.5\r\n2\v3\f4 \xC3\x97",
        "1 0 / <Ent 2",
        "  \n ",
    };
    for (const std::string_view text : texts) {
        // One more than the length gives a single block and keeps the step above 0 whatever the
        // text.
        const ReadInBlocks whole = read_in_blocks(text, text.size() + 1);
        for (const std::size_t block_size : {1, 2, 3, 5}) {
            SCOPED_TRACE(std::string(text) + " in blocks of " + std::to_string(block_size));
            const ReadInBlocks blocks = read_in_blocks(text, block_size);
            EXPECT_EQ(blocks.tokens, whole.tokens);
            EXPECT_EQ(blocks.refusal, whole.refusal);
        }
    }
}

// A byte-order mark is passed over at the start of the text only, however the blocks split it,
// and a line ends at a carriage return alone too.
TEST(KeyTextReader, PassesOverAByteOrderMarkAndCountsLinesThatEndInCarriageReturns) {
    const struct {
        const char* name;
        std::string_view text;
        std::vector<std::pair<std::string, TextPlace>> tokens;
        std::string refusal;
    } cases[] = {
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "2 3",
         {{"2", {1, 1}}, {"3", {1, 3}}},
         ""},
        {"a byte-order mark alone", "\xEF\xBB\xBF", {}, ""},
        {"only at the start", "\xEF\xBB\xBF\xEF\xBB\xBF", {}, "\xEF\xBB\xBF 1:1"},
        {"the beginning of one is text",
         "\xEF\xBB"
         "2",
         {},
         "\xEF\xBB"
         "2 1:1"},
        {"carriage returns alone",
         "1\r2\r\r 3 /\r<x",
         {{"1", {1, 1}}, {"2", {2, 1}}, {"3", {4, 2}}, {"/", {4, 4}}},
         "<x 5:1"},
        {"a CR LF is one line end",
         "1\r\n2\n\r3 <x",
         {{"1", {1, 1}}, {"2", {2, 1}}, {"3", {4, 1}}},
         "<x 4:3"},
        {"a comment before a carriage return",
         "1 # 2\r3\r\n<x",
         {{"1", {1, 1}}, {"3", {2, 1}}},
         "<x 3:1"},
    };
    for (const auto& test : cases) {
        // Size 1 parts the bytes of the mark and of a CR LF, so the reader has to remember them
        // from call to call; 64 is longer than each text here.
        for (const std::size_t block_size : {1, 2, 64}) {
            SCOPED_TRACE(std::string(test.name) + " in blocks of " + std::to_string(block_size));
            const ReadInBlocks read = read_in_blocks(test.text, block_size);
            std::vector<std::pair<std::string, TextPlace>> tokens;
            for (const TypedToken& token : read.tokens) {
                tokens.emplace_back(token.token, token.place);
            }
            EXPECT_EQ(tokens, test.tokens);
            EXPECT_EQ(read.refusal, test.refusal);
        }
    }
}

// A word longer than any number is typed a piece at a time as it is read: its keys are the
// same however the blocks cut its characters and names, and the blank after it still ends the
// number that it leaves under way.
TEST(KeyTextReader, ALongWordTypesItsKeysInPieces) {
    std::string word;
    std::string keys;
    for (int index = 0; index < 1500; ++index) {
        word += "s<BS>q<Enter>";
        keys += "s\bq\r";
    }
    // The 5 ends the long word, so a number is under way when the blank comes and an Enter must
    // precede the 3. The 1 gets none, since a command follows it.
    const std::string text = "1 " + word + "5 3 -";
    const std::string expected = "1" + keys + "5\r3-";
    // Neither 7 nor 1024 shares a factor with the 13 characters of a round, so the cuts reach
    // every position in it. 100000 exceeds the text's 19507 characters.
    for (const std::size_t block_size : {1, 7, 1024, 100000}) {
        SCOPED_TRACE("in blocks of " + std::to_string(block_size));
        const ReadInBlocks read = read_in_blocks(text, block_size);
        EXPECT_EQ(read.refusal, "");
        // Keys are compared and not tokens, as the pieces into which the word falls may depend on
        // the blocks.
        EXPECT_EQ(keys_of(read.tokens), expected);
    }
}

// What a message needs of a long word is kept: its first characters and the place of each key.
TEST(KeyRun, MessagesNameTheKeysOfALongWord) {
    const std::string esses(5000, 's');
    // Of a longer word a message quotes 39 characters and an ellipsis, 40 in all.
    const std::string quoted = "'" + std::string(39, 's') + "…'";
    // In the first row "1 0 " takes 4 columns and the s keys 5 to 5004, so / is at 5005. Refused
    // keys of one word share a warning at the first one's place: QQ and the later Q make 3. In the
    // last row the digits start at column 3 and 11 of them fit, up to column 13, so the first one
    // dropped is at 14 and 5000 - 11 = 4989 are dropped.
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"an error deep in the word", "1 0 " + esses + "/",
         "rpncalc: line 1, column 5005: '/' in " + quoted + ": DIV BY ZERO\n"},
        {"a character that no key types", "1\n" + esses + "\xC3\x97",
         "rpncalc: line 2, column 5001: '\xC3\x97' (U+00D7) in " + quoted +
             ": no key types this character\n"},
        {"an unknown name", esses + "<Tab>",
         "rpncalc: line 1, column 5001: '<Tab>' in " + quoted +
             ": no key has this name; the named keys are <Enter>, <Backspace>, <BS> and <Esc>\n"},
        {"keys refused in it, counted in one warning", esses + "QQ" + esses + "Q",
         "rpncalc: warning: line 1, column 5001: 'Q' in " + quoted + ": 3 keys refused\n"},
        {"a word of digits longer than any number types them as keys",
         "2 " + std::string(5000, '7'),
         "rpncalc: warning: line 1, column 14: '7' in '" + std::string(39, '7') +
             "…': 4989 digits dropped: the number is full\n"},
    };
    for (const auto& test : cases) {
        for (const std::size_t block_size : {1, 1024}) {
            SCOPED_TRACE(std::string(test.name) + " in blocks of " + std::to_string(block_size));
            StateFile no_state_file;
            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            run_keys(
                [text = std::string_view(test.text), block_size]() mutable {
                    // The lambda shortens its own view with each call; once nothing is left it
                    // gives empty blocks, the only sign of the end.
                    const std::string_view block = text.substr(0, block_size);
                    text.remove_prefix(block.size());
                    return block;
                },
                {}, no_state_file);
            ::testing::internal::GetCapturedStdout();
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), test.message);
        }
    }
}

TEST(KeyTextReader, TheTokensBeforeARefusalAreGiven) {
    // Blocks of 4 part <E from nt, so the name is refused across a cut. The 2 behind it never
    // becomes a token.
    const ReadInBlocks read = read_in_blocks("1 0 / <Ent 2", 4);
    // Stops the test on a wrong count, because back() on an empty vector is undefined.
    ASSERT_EQ(read.tokens.size(), 3u);
    EXPECT_EQ(read.tokens.back().token, "/");
    EXPECT_EQ(read.refusal, "<Ent 1:7");
}

// The keys of a number, typed into the calculator, enter the number written: exactly where
// they type it without an exponent, and as the calculator reads its exponent otherwise.
TEST(KeyText, TheKeysOfANumberEnterIt) {
    // A row is exact when the calculator has no further rounding to do: -12.5e-3 is typed as
    // .0125m, without an exponent. 123456789012345 is typed as 12345678901e4, yet its product
    // 123456789010000 is a whole number below 2 to the 53rd, which a double holds exactly.
    // 1.79769313484999e308 has 4 as its twelfth digit, so it rounds down and stays in range.
    const struct {
        std::string_view number;
        double value;
        bool exact;
    } cases[] = {
        {"-12.5e-3", -0.0125, true},
        {"0.1", 0.1, true},
        {"1E5", 1e5, true},
        {"123456.78901", 123456.78901, true},
        {"3e-5", 3e-5, true},
        {"-0.000000000123", -1.23e-10, false},
        {"123456789012345", 1.2345678901e14, true},
        {"1.2345678901234e300", 1.2345678901e300, false},
        {"6.02e23", 6.02e23, false},
        {"1.5e-308", 1.5e-308, false},
        {"-2.5e-308", -2.5e-308, false},
        {"1.79769313484999e308", 1.7976931348e308, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.number));
        testing::ScriptedRun run(keys_of(read_key_text(test.number)) + "\r");
        if (test.exact) {
            EXPECT_EQ(run.calc.stack[stack_x], test.value);
        } else {
            // Allows 4 units in the last place, since scaling a mantissa by a power of ten can
            // round once more.
            EXPECT_DOUBLE_EQ(run.calc.stack[stack_x], test.value);
        }
    }
}

// Each text ends in a command, which finishes the last number, so no Enter is added here. In 3+4 5
// * the first sum is 0 + 3, then 4 and 5 are entered apart and give 20; typed as 45 they would
// give 135.
TEST(KeyText, TypedIntoTheCalculatorComputes) {
    const struct {
        std::string_view text;
        double x;
    } cases[] = {
        {"2 3 + -1.5 *", -7.5}, {"5 <Enter> *", 25}, {"2 3+4*", 20},
        {"1E5 2 /", 5e4},       {"3+4 5 *", 20},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.text));
        testing::ScriptedRun run(keys_of(read_key_text(test.text)));
        EXPECT_EQ(run.calc.stack[stack_x], test.x);
    }
}

// X as a -k run of the text prints it exactly, from no state file; nothing for a run that
// prints nothing.
std::optional<double> x_after_key_run(std::string_view text) {
    StateFile no_state_file;
    Options options;
    // Asks for X in full, so that stod gets back the same double and callers can compare with ==.
    options.exact = true;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    run_keys(blocks_of(text), options, no_state_file);
    ::testing::internal::GetCapturedStderr();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // stod throws when it finds no number; an empty optional instead compares unequal to the
    // expected value, so only that row fails.
    if (printed.empty()) {
        return std::nullopt;
    }
    return std::stod(printed);
}

// A blank ends the number under way whatever the last key of the word before it, so that the
// next number is a number of its own: the same on a paste as from the shell. Each text ends in
// "-", which tells which number is which.
TEST(KeyText, ABlankEndsTheNumberUnderWay) {
    // The minus shows whether the blank ended the number: 12<BS> 3 - gives 1 - 3 = -2, while
    // without the Enter it would be 0 - 13. 5<BS> 3 - takes the 0 of the initial stack. 2e12<BS>
    // loses one digit of its exponent and leaves 2e1, which is 20, but 2e1<BS> loses the whole
    // exponent and leaves 2.
    const struct {
        const char* name;
        std::string_view text;
        double x;
    } cases[] = {
        {"Backspace", "12<BS> 3 -", 1 - 3},
        {"Backspace as a word of its own", "552 <BS> 8 -", 55 - 8},
        {"Backspace twice", "123<BS><BS> 4 -", 1 - 4},
        {"Backspace that cancels the entry: no number is under way", "5<BS> 3 -", 0 - 3},
        {"a refused key", "12q 3 -", 12 - 3},
        {"a second point", "1.5. 2 -", 1.5 - 2},
        {"a sign", "12m 3 -", -12 - 3},
        {"a sign taken off", "12mm 3 -", 12 - 3},
        {"the digit erased after the sign", "5m<BS> 3 -", 0 - 3},
        {"a point refused in the exponent", "2e1. 3 -", 20 - 3},
        {"Backspace in the exponent", "2e12<BS> 3 -", 20 - 3},
        {"the exponent erased: the mantissa goes on", "2e1<BS> 3 -", 2 - 3},
        {"a line end typed as Enter after Backspace", "12<BS>\r3+4*", (1 + 3) * 4},
        {"after a prompt left with Backspace", "f<BS> 12<BS> 3 -", 1 - 3},
        {"after a number in another form and a sign change", "2e3 m 12<BS> 3 -", 1 - 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<std::string> pasted = keys_of_paste({std::string(test.text)});
        ASSERT_TRUE(pasted);
        testing::ScriptedRun run(*pasted);
        EXPECT_EQ(run.calc.stack[stack_x], test.x) << "pasted";
        EXPECT_EQ(x_after_key_run(test.text), test.x) << "with -k";
    }
}

} // namespace
} // namespace rpn
