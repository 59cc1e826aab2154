/*
 * Runs the command-line parser on lists of words and compares either the options it fills in or
 * the exact text of its refusal. parse builds an argument vector like the one main receives;
 * parsed adds the expectation that the words are accepted, so the refusal test calls parse itself.
 * A bare word depends on its place: without --keys it is an argument, after --keys it is more of
 * the key text, and before --keys it is refused.
 */
#include "app/options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rpn {
namespace {

// Runs the parser on the words after the program's name.
std::variant<Options, UsageError> parse(std::vector<std::string> words) {
    // Inserted before any pointer is taken, because growing the vector moves the strings.
    words.insert(words.begin(), "rpncalc");
    std::vector<char*> argv;
    for (std::string& word : words) {
        // The pointers lead into this function's own copy of the words, which stays alive and
        // writable for the whole call.
        argv.push_back(word.data());
    }
    // As in main, the vector ends in a null pointer that the count leaves out; the count is
    // therefore taken from words, not from argv.
    argv.push_back(nullptr);
    return parse_options(static_cast<int>(words.size()), argv.data());
}

Options parsed(std::vector<std::string> words) {
    auto result = parse(std::move(words));
    // A refusal marks the test as failed and shows its message, then default options go back, so
    // the caller's remaining checks still run instead of std::get throwing.
    if (const UsageError* error = std::get_if<UsageError>(&result)) {
        ADD_FAILURE() << "refused: " << error->message;
        return {};
    }
    return std::get<Options>(result);
}

TEST(Options, ShortAndLongFormsAndTheirValues) {
    const Options keys =
        parsed({"-k", "2 3 +", "--print=stack", "--exact", "--strict", "--save", "-s", "f.calc"});
    EXPECT_EQ(keys.keys, "2 3 +");
    EXPECT_EQ(keys.print, PrintWhat::stack);
    EXPECT_TRUE(keys.exact && keys.strict && keys.save);
    EXPECT_EQ(keys.state_file, "f.calc");

    const Options joined = parsed({"-k2 3 +", "--state", "g", "-pscreen"});
    EXPECT_EQ(joined.keys, "2 3 +");
    EXPECT_EQ(joined.state_file, "g");
    EXPECT_EQ(joined.print, PrintWhat::screen);

    EXPECT_TRUE(parsed({"--no-state"}).no_state);
    EXPECT_TRUE(parsed({"--no-save"}).no_save);
    // One letter more than --no-s, which fits both --no-state and --no-save and is refused below.
    EXPECT_TRUE(parsed({"--no-sa", "-k", "1"}).no_save);
    EXPECT_TRUE(parsed({"-h"}).show_help);
    EXPECT_TRUE(parsed({"--hel"}).show_help); // an abbreviation that is not ambiguous
    EXPECT_TRUE(parsed({"-V"}).show_version);
    // The parser keeps the dash as the text of the keys; it does not read standard input itself.
    EXPECT_EQ(parsed({"-k", "-"}).keys, "-");
}

TEST(Options, EveryPrintName) {
    const std::pair<std::string, PrintWhat> names[] = {
        {"x", PrintWhat::x},          {"stack", PrintWhat::stack},
        {"lastx", PrintWhat::last_x}, {"registers", PrintWhat::registers},
        {"all", PrintWhat::all},      {"screen", PrintWhat::screen},
    };
    for (const auto& [name, what] : names) {
        SCOPED_TRACE(name);
        // Accepted without --keys, unlike --save and --strict.
        EXPECT_EQ(parsed({"--print", name}).print, what);
    }
}

TEST(Options, WordsThatAreNotOptionsAreKeptInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::vector<std::string> arguments;
    };
    // Options and words may be mixed, and the words keep their order. After -- a word such as -k
    // is no longer an option. In the last row M joins the text of the keys, so arguments stays
    // empty.
    const Case cases[] = {
        {"none", {}, {}},
        {"monochrome alone", {"M"}, {"M"}},
        {"after an option with a value", {"--state", "f", "M"}, {"M"}},
        {"before options", {"mono", "--no-state"}, {"mono"}},
        {"a lone dash is not an option", {"-"}, {"-"}},
        {"after --, dashes too", {"--", "-k", "M"}, {"-k", "M"}},
        {"several", {"a", "--no-state", "b"}, {"a", "b"}},
        {"none with --keys", {"-k", "1", "M"}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(parsed(test.words).arguments, test.arguments);
    }
}

TEST(Options, TheWordsAfterTheKeysAreMoreOfTheText) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string keys;
    };
    // Words are joined to the text with one blank each. Options in between still take effect and
    // take their values with them: in the second row x belongs to -p, so only 2, 3 and + remain.
    const Case cases[] = {
        {"joined with blanks", {"-k", "2", "3", "+"}, "2 3 +"},
        {"options between them", {"-k", "2", "--exact", "3", "-p", "x", "+"}, "2 3 +"},
        {"a joined value", {"--keys=1", "2"}, "1 2"},
        {"after --, dashes too", {"-k", "2", "--", "-3", "--exact"}, "2 -3 --exact"},
        {"a lone dash", {"-k", "5", "-"}, "5 -"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(parsed(test.words).keys, test.keys);
    }
}

TEST(Options, RefusalsSayWhatIsWrong) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string message;
    };
    // The messages are compared whole, so a change of wording needs a change here. An option with
    // a value is named without it: --colour=no is reported as --colour. The hint about '--'
    // repeats the user's words with the '--' put in place, and appears only where more words of
    // the keys are allowed, not after '-k -'. For an ambiguous abbreviation the message lists the
    // candidates.
    const Case cases[] = {
        {"unknown long", {"--monochrome"}, "unknown option '--monochrome'"},
        {"unknown long with a value", {"--colour=no"}, "unknown option '--colour'"},
        {"unknown short", {"-z"}, "unknown option '-z'"},
        {"unknown short in a cluster", {"-hz"}, "unknown option '-z'"},
        {"a word of the keys that begins with '-'",
         {"-k", "2", "-3", "+"},
         "unknown option '-3'; put '--' before the words of the keys that begin with '-' (-k 2 "
         "-- -3 +)"},
        {"not after '-k -', which takes no words", {"-k", "-", "-3"}, "unknown option '-3'"},
        {"ambiguous", {"--s"}, "option '--s' is ambiguous: --state, --strict, --save"},
        {"missing short value", {"-k"}, "option '-k' needs a value"},
        {"missing long value", {"M", "--print"}, "option '--print' needs a value"},
        {"value not taken", {"-k", "1", "--save=yes"}, "option '--save' takes no value"},
        {"unknown print",
         {"--print", "y"},
         "--print takes x, stack, lastx, registers, all or screen, not 'y'"},
        {"save without keys", {"--save"}, "--save needs --keys"},
        {"a word before the keys",
         {"M", "-k", "1"},
         "'M' comes before --keys: the words of the keys go after its TEXT"},
        {"a word after the keys from standard input",
         {"-k", "-", "+"},
         "'+' after '-k -', which reads the keys from standard input"},
        {"the keys twice",
         {"-k", "1", "--keys=2"},
         "--keys is given twice; the words after its TEXT are more of the text"},
        {"strict without keys", {"--strict"}, "--strict needs --keys"},
        {"state and no state",
         {"--state", "f", "--no-state"},
         "--state and --no-state exclude each other"},
        {"save and no state",
         {"-k", "1", "--save", "--no-state"},
         "--save and --no-state exclude each other"},
        {"--save with --no-save",
         {"-k", "1", "--save", "--no-save"},
         "--save and --no-save exclude each other"},
        {"--no-s is ambiguous", {"--no-s"}, "option '--no-s' is ambiguous: --no-state, --no-save"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto result = parse(test.words);
        // Stops the test before std::get, which throws when the words were accepted; the cases
        // after it then do not run.
        ASSERT_TRUE(std::holds_alternative<UsageError>(result));
        EXPECT_EQ(std::get<UsageError>(result).message, test.message);
    }
}

} // namespace
} // namespace rpn
