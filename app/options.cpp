#include "app/options.h"

#include <array>
#include <filesystem>
#include <getopt.h>
#include <string>

namespace rpn {

namespace {

// Values that getopt_long returns for the options without a short form: above every byte.
enum LongOnly : int { exact_option = 256, strict_option, save_option, no_state_option };

constexpr std::array<option, 10> long_options{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"keys", required_argument, nullptr, 'k'},
    {"print", required_argument, nullptr, 'p'},
    {"state", required_argument, nullptr, 's'},
    {"exact", no_argument, nullptr, exact_option},
    {"strict", no_argument, nullptr, strict_option},
    {"save", no_argument, nullptr, save_option},
    {"no-state", no_argument, nullptr, no_state_option},
    {nullptr, 0, nullptr, 0},
}};
// The leading ':' makes a missing value come back as ':' rather than '?'.
constexpr const char* short_options = ":hVk:p:s:";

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
std::string refusal(int result, std::string_view word) {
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
    return "unknown option '" + short_name + "'";
}

// Why a --state value names no file that a save could replace: refused before anything is
// read or made, since a save would make a folder of that name or fail after the run.
std::optional<std::string> state_file_refusal(std::string_view value) {
    if (value.empty()) {
        return "--state takes a file name, not ''";
    }
    const std::filesystem::path path(value);
    const std::filesystem::path name = path.filename();
    std::error_code ignored;
    if (name.empty() || name == "." || name == ".." ||
        std::filesystem::is_directory(path, ignored)) {
        return "--state takes a file, not the folder '" + std::string(value) + "'";
    }
    return std::nullopt;
}

// The rules between options that getopt_long cannot state.
std::optional<std::string> conflict(const Options& options) {
    if (!options.keys && (options.save || options.strict)) {
        return options.save ? "--save needs --keys" : "--strict needs --keys";
    }
    if (options.no_state && options.state_file) {
        return "--state and --no-state exclude each other";
    }
    if (options.no_state && options.save) {
        return "--save and --no-state exclude each other";
    }
    return std::nullopt;
}

} // namespace

std::variant<Options, UsageError> parse_options(int argc, char* const argv[]) {
    Options options;
    optind = 0; // 0, not 1: glibc then starts a fresh scan
    opterr = 0;
    for (;;) {
        const int result = getopt_long(argc, argv, short_options, long_options.data(), nullptr);
        if (result == -1) {
            break;
        }
        switch (result) {
        case 'h':
            options.show_help = true;
            break;
        case 'V':
            options.show_version = true;
            break;
        case 'k':
            options.keys = optarg;
            break;
        case 'p':
            options.print = print_what_named(optarg);
            if (!options.print) {
                return UsageError{"--print takes " + print_names_listed() + ", not '" +
                                  std::string(optarg) + "'"};
            }
            break;
        case 's':
            if (const std::optional<std::string> refused = state_file_refusal(optarg)) {
                return UsageError{*refused};
            }
            options.state_file = optarg;
            break;
        case exact_option:
            options.exact = true;
            break;
        case strict_option:
            options.strict = true;
            break;
        case save_option:
            options.save = true;
            break;
        case no_state_option:
            options.no_state = true;
            break;
        default:
            return UsageError{refusal(result, argv[optind - 1])};
        }
    }
    options.arguments.assign(argv + optind, argv + argc);
    if (const std::optional<std::string> problem = conflict(options)) {
        return UsageError{*problem};
    }
    return options;
}

} // namespace rpn
