#include "app/key_run.h"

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

// Runs the keys of the tokens, listens to the run and tells which token typed each key.
class KeyRun final : public ReportListener {
  public:
    KeyRun(std::vector<TypedToken> tokens, bool strict)
        : tokens_(std::move(tokens)), strict_(strict), device_(keys_of(tokens_)) {
        std::size_t keys = 0;
        for (const TypedToken& token : tokens_) {
            keys += token.keys.size();
            token_key_ends_.push_back(keys);
        }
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
        const auto ends_after =
            std::upper_bound(token_key_ends_.begin(), token_key_ends_.end(), key);
        const TypedToken& token = tokens_[ends_after - token_key_ends_.begin()];
        return "'" + token.token + "' (character " + std::to_string(token.offset + 1) + ")";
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

    std::vector<TypedToken> tokens_;
    // For each token, the number of keys up to its end.
    std::vector<std::size_t> token_key_ends_;
    bool strict_;
    ScriptedDevice device_;
};

} // namespace

int run_keys(std::string_view text, const KeyRunSettings& settings) {
    std::vector<TypedToken> tokens;
    try {
        tokens = read_key_text(text);
    } catch (const KeyTextError& refused) {
        print_error(refused.what());
        return run_failed_status;
    }
    KeyRun run(std::move(tokens), settings.strict);
    // The program's own saves (when idle, at exit) write nothing: whether the run keeps its
    // state is known only once it has ended.
    state_file_writable = false;
    try {
        run_program(run.device(), settings.arguments, &run);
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
    const std::string results =
        results_text(settings.print, settings.exact, run.device().last_screen());
    std::fwrite(results.data(), 1, results.size(), stdout);
    const std::vector<std::string> problems = state_file_problems();
    for (const std::string& problem : problems) {
        print_error(problem);
    }
    return problems.empty() ? 0 : run_failed_status;
}

} // namespace rpn
