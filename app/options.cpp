#include "app/options.h"

#include <array>
#include <filesystem>
#include <getopt.h>
#include <string>
#include <vector>

namespace rpn {

namespace {

// Values that getopt_long returns for the options without a short form: above every byte.
enum LongOnly : int {
    exact_option = 256,
    strict_option,
    save_option,
    no_state_option,
    no_save_option,
    copy_option,
    list_keys_option,
    go_on_option,
    tape_option,
};

constexpr std::array<option, 15> long_options{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"keys", required_argument, nullptr, 'k'},
    {"print", required_argument, nullptr, 'p'},
    {"state", required_argument, nullptr, 's'},
    {"exact", no_argument, nullptr, exact_option},
    {"strict", no_argument, nullptr, strict_option},
    {"save", no_argument, nullptr, save_option},
    {"no-state", no_argument, nullptr, no_state_option},
    {"no-save", no_argument, nullptr, no_save_option},
    {"copy", no_argument, nullptr, copy_option},
    {"list-keys", no_argument, nullptr, list_keys_option},
    {"go-on", no_argument, nullptr, go_on_option},
    {"tape", required_argument, nullptr, tape_option},
    {nullptr, 0, nullptr, 0},
}};
// The leading '-' makes every word that is not an option come back in its place, as
// word_in_place, so that the words after --keys can be told from those before it; the ':'
// after it makes a missing value come back as ':' rather than '?'.
constexpr const char* short_options = "-:hVk:p:s:";
constexpr int word_in_place = 1;

struct PrintName {
    PrintWhat what;
    std::string_view name;
};
constexpr std::array<PrintName, 6> print_names{{
    {PrintWhat::x, "x"},
    {PrintWhat::stack, "stack"},
    {PrintWhat::last_x, "lastx"},
    {PrintWhat::registers, "registers"},
    {PrintWhat::all, "all"},
    {PrintWhat::screen, "screen"},
}};

// "x, stack, ... or screen".
std::string print_names_listed() {
    std::string listed;
    for (std::size_t index = 0; index < print_names.size(); ++index) {
        listed += index == 0 ? "" : index + 1 == print_names.size() ? " or " : ", ";
        listed += print_names[index].name;
    }
    return listed;
}

std::optional<PrintWhat> print_what_named(std::string_view name) {
    for (const PrintName& entry : print_names) {
        if (entry.name == name) {
            return entry.what;
        }
    }
    return std::nullopt;
}

bool is_known_option(int value) {
    for (const option& entry : long_options) {
        if (entry.name != nullptr && entry.val == value) {
            return true;
        }
    }
    return false;
}

// The long options that begin with the given name, "--a, --b".
std::string long_options_beginning(std::string_view name) {
    std::string matches;
    for (const option& entry : long_options) {
        if (entry.name != nullptr && std::string_view(entry.name).starts_with(name)) {
            matches += (matches.empty() ? "--" : ", --") + std::string(entry.name);
        }
    }
    return matches;
}

// The message for what getopt_long refused; word is the command-line word it read last.
// After the text of --keys (not "-k -"), an unknown short option is most likely a word of keys
// that begins with a minus ("-k 2 -3 +"), which only "--" lets through.
std::string refusal(int result, std::string_view word, bool after_keys) {
    const std::string long_name(word.substr(0, word.find('=')));
    const std::string short_name{'-', static_cast<char>(optopt)};
    if (result == ':') {
        return "option '" + (word.starts_with("--") ? long_name : short_name) + "' needs a value";
    }
    if (optopt == 0) {
        const std::string matches = long_options_beginning(long_name.substr(2));
        if (matches.find(',') != std::string::npos) {
            return "option '" + long_name + "' is ambiguous: " + matches;
        }
        return "unknown option '" + long_name + "'";
    }
    // A known option is refused only when its long form was given a value it does not take.
    if (is_known_option(optopt)) {
        return "option '" + long_name + "' takes no value";
    }
    return "unknown option '" + short_name + "'" +
           (after_keys ? "; put '--' before the words of the keys that begin with '-' "
                         "(-k 2 -- -3 +)"
                       : "");
}

// Why a --state or --tape value names no file that the run could write: refused before
// anything is read or made, since a save would make a folder of that name or fail after the
// run.
std::optional<std::string> file_refusal(std::string_view option, std::string_view value) {
    if (value.empty()) {
        return std::string(option) + " takes a file name, not ''";
    }
    const std::filesystem::path path(value);
    const std::filesystem::path name = path.filename();
    std::error_code ignored;
    if (name.empty() || name == "." || name == ".." ||
        std::filesystem::is_directory(path, ignored)) {
        return std::string(option) + " takes a file, not the folder '" + std::string(value) + "'";
    }
    return std::nullopt;
}

// With --keys, the words after its TEXT are more of the text, joined with blanks; with "-k -"
// the text is standard input, so a word after it is refused, and so is one before --keys,
// which would otherwise be passed over.
std::optional<std::string> join_key_words(Options& options,
                                          const std::vector<std::string>& key_words) {
    if (!options.keys) {
        return std::nullopt;
    }
    if (!options.arguments.empty()) {
        return "'" + options.arguments.front() + "' comes before --keys: the words of the " +
               "keys go after its TEXT";
    }
    if (*options.keys == "-" && !key_words.empty()) {
        return "'" + key_words.front() + "' after '-k -', which reads the keys from standard " +
               "input";
    }
    for (const std::string& word : key_words) {
        *options.keys += ' ' + word;
    }
    return std::nullopt;
}

// The rules between options that getopt_long cannot state.
std::optional<std::string> conflict(const Options& options) {
    if (!options.keys && (options.save || options.strict || options.go_on)) {
        return options.save     ? "--save needs --keys"
               : options.strict ? "--strict needs --keys"
                                : "--go-on needs --keys";
    }
    if (options.no_state && options.state_file) {
        return "--state and --no-state exclude each other";
    }
    if (options.no_state && options.save) {
        return "--save and --no-state exclude each other";
    }
    if (options.no_save && options.save) {
        return "--save and --no-save exclude each other";
    }
    return std::nullopt;
}

// The flag that an option without a value sets, or none for the others.
bool* flag_of(int result, Options& options) {
    switch (result) {
    case 'h':
        return &options.show_help;
    case 'V':
        return &options.show_version;
    case exact_option:
        return &options.exact;
    case strict_option:
        return &options.strict;
    case save_option:
        return &options.save;
    case no_state_option:
        return &options.no_state;
    case no_save_option:
        return &options.no_save;
    case copy_option:
        return &options.copy;
    case list_keys_option:
        return &options.list_keys;
    case go_on_option:
        return &options.go_on;
    default:
        return nullptr;
    }
}

// Takes one result of getopt_long into the options; word is the command-line word it read
// last. Returns what is wrong, if anything.
std::optional<std::string> take_option(int result, const char* word, Options& options,
                                       std::vector<std::string>& key_words) {
    if (bool* flag = flag_of(result, options)) {
        *flag = true;
        return std::nullopt;
    }
    switch (result) {
    case word_in_place:
        (options.keys ? key_words : options.arguments).emplace_back(optarg);
        return std::nullopt;
    case 'k':
        if (options.keys) {
            return "--keys is given twice; the words after its TEXT are more of the text";
        }
        options.keys = optarg;
        return std::nullopt;
    case 'p':
        options.print = print_what_named(optarg);
        if (!options.print) {
            return "--print takes " + print_names_listed() + ", not '" + std::string(optarg) + "'";
        }
        return std::nullopt;
    case 's':
        if (std::optional<std::string> refused = file_refusal("--state", optarg)) {
            return refused;
        }
        options.state_file = optarg;
        return std::nullopt;
    case tape_option:
        if (std::optional<std::string> refused =
                std::string_view(optarg) == "-" ? std::nullopt : file_refusal("--tape", optarg)) {
            return refused;
        }
        options.tape = optarg;
        return std::nullopt;
    default:
        return refusal(result, word, options.keys && *options.keys != "-");
    }
}

} // namespace

std::variant<Options, UsageError> parse_options(int argc, char* const argv[]) {
    Options options;
    std::vector<std::string> key_words;
    optind = 0; // 0, not 1: glibc then starts a fresh scan
    opterr = 0;
    for (int result = 0;
         (result = getopt_long(argc, argv, short_options, long_options.data(), nullptr)) != -1;) {
        if (const std::optional<std::string> problem =
                take_option(result, argv[optind - 1], options, key_words)) {
            return UsageError{*problem};
        }
    }
    // The words after "--", which ends the options.
    std::vector<std::string>& words = options.keys ? key_words : options.arguments;
    words.insert(words.end(), argv + optind, argv + argc);
    if (const std::optional<std::string> problem = join_key_words(options, key_words)) {
        return UsageError{*problem};
    }
    if (const std::optional<std::string> problem = conflict(options)) {
        return UsageError{*problem};
    }
    return options;
}

} // namespace rpn
