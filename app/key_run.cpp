#include "app/key_run.h"

#include "app/clipboard.h"
#include "app/message_text.h"
#include "app/program.h"
#include "app/results.h"
#include "compute/errors.h"
#include "model/calc_state.h"
#include "model/key_text.h"
#include "persist/state_file.h"
#include "screen/scripted_device.h"
#include "screen/session.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace rpn {

namespace {

constexpr int run_failed_status = 1;

// A run stopped by an error: the line for standard error.
struct RunStopped {
    std::string message;
};

// An error's message without the dots and blanks that fill its cells on the X line.
std::string_view message_of(ErrorKind kind) {
    std::string_view message = error_messages[kind];
    return message.substr(0, message.find_last_not_of(". ") + 1);
}

// Thrown when the keys run out at the entry line with nothing typed: the run ends as its last
// command left it.
struct KeysDone {};

// Runs the keys of the text's tokens, listens to the run and tells which token typed each
// key. Of each token only its place in the text is kept, and the number of keys up to its end:
// a long text has millions of them.
class KeyRun final : public ReportListener {
  public:
    // Throws KeyTextError for a text that cannot be typed.
    KeyRun(std::string_view text, bool strict) : text_(text), strict_(strict) {
        std::string keys;
        for_each_typed_token(text, [&](const TypedToken& token) {
            keys += token.keys;
            tokens_.push_back({token.offset, token.token.size(), keys.size()});
        });
        device_.add_keys(keys);
        device_.when_keys_run_out([this] { return keys_run_out(); });
    }
    // The device's handler for running out of keys points back here.
    KeyRun(const KeyRun&) = delete;
    KeyRun& operator=(const KeyRun&) = delete;

    ScriptedDevice& device() { return device_; }

    // "'token' (character n)" for the token that typed the key read last.
    std::string last_token_place() const {
        if (device_.keys_read() == 0) {
            return "the end of the text";
        }
        const std::size_t key = device_.keys_read() - 1;
        const TokenPlace& token = *std::upper_bound(
            tokens_.begin(), tokens_.end(), key,
            [](std::size_t key, const TokenPlace& token) { return key < token.keys_end; });
        return "'" + std::string(text_.substr(token.offset, token.length)) + "' (character " +
               std::to_string(token.offset + 1) + ")";
    }

    void error_reported(ErrorKind kind) override {
        throw RunStopped{last_token_place() + ": " + std::string(message_of(kind))};
    }

    void key_refused(std::uint8_t key) override {
        const std::string message = last_token_place() + ": the key '" +
                                    std::string(1, static_cast<char>(key)) + "' is refused";
        if (strict_) {
            throw RunStopped{message};
        }
        print_error("warning: " + message);
    }

  private:
    // At the end of the text: a number under way is kept in X, as Esc keeps it, and the program
    // ends; at a new entry the run is done; anywhere else the text has stopped short.
    std::uint8_t keys_run_out() const {
        switch (session.key_wait) {
        case KeyWait::new_entry:
            throw KeysDone{};
        case KeyWait::entry_under_way:
            return key_escape;
        case KeyWait::other:
            break;
        }
        throw RunStopped{last_token_place() + ": the text ends inside a prompt"};
    }

    struct TokenPlace {
        std::size_t offset; // in the text
        std::size_t length;
        std::size_t keys_end; // the number of keys up to the token's end
    };

    std::string_view text_;
    std::vector<TokenPlace> tokens_;
    bool strict_;
    ScriptedDevice device_;
};

} // namespace

int run_keys(std::string_view text, const KeyRunSettings& settings) {
    std::optional<KeyRun> run;
    try {
        run.emplace(text, settings.strict);
    } catch (const KeyTextError& refused) {
        print_error(refused.what());
        return run_failed_status;
    }
    // The program's own saves (when idle, at exit) write nothing: whether the run keeps its
    // state is known only once it has ended. The flag is put back however the run ends.
    struct SavesHeldBack {
        const bool writable_before = state_file_writable;
        SavesHeldBack() { state_file_writable = false; }
        ~SavesHeldBack() { state_file_writable = writable_before; }
    } saves_held_back;
    try {
        run_program(run->device(), settings.arguments, &*run);
    } catch (const KeysDone&) {
        // The text has ended at the entry line, with the results of its last command.
    } catch (const RunStopped& stopped) {
        print_error(stopped.message);
        return run_failed_status;
    }
    if (settings.save) {
        state_file_writable = true;
        save_state_file();
    }
    const bool written =
        write_results(results_text(settings.print, settings.exact, run->device().last_screen()));
    if (settings.copy) {
        copy_result(x_as_printed(settings.exact));
    }
    const std::vector<std::string> problems = state_file_problems();
    for (const std::string& problem : problems) {
        print_error(problem);
    }
    return written && problems.empty() ? 0 : run_failed_status;
}

} // namespace rpn
