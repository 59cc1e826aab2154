#include "app/key_run.h"

#include "app/clipboard.h"
#include "app/message_text.h"
#include "app/program.h"
#include "app/results.h"
#include "compute/errors.h"
#include "model/calc_state.h"
#include "model/key_text.h"
#include "persist/state_file.h"
#include "terminal/scripted_device.h"
#include "view/session.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace rpn {

namespace {

constexpr int run_failed_status = 1;

// An error's message without the dots and blanks that fill its cells on the X line.
std::string_view message_of(ErrorKind kind) {
    std::string_view message = error_messages[kind];
    return message.substr(0, message.find_last_not_of(". ") + 1);
}

// Runs the keys of the text's tokens, listens to the run and tells which token typed each
// key. Of each token only its place in the text is kept, and the number of keys up to its end:
// a long text has millions of them.
class KeyRun final : public ReportListener {
  public:
    // Throws KeyTextError for a text that cannot be typed.
    KeyRun(std::string_view text, bool strict) : strict_(strict) {
        std::string keys;
        for_each_typed_token(text, [&](const TypedToken& token) {
            keys += token.keys;
            tokens_.push_back({token.token, token.place, keys.size()});
        });
        device_.add_keys(keys);
        device_.when_keys_run_out([this](KeyWait wait) { return keys_run_out(wait); });
    }
    // The device's handler for running out of keys points back here.
    KeyRun(const KeyRun&) = delete;
    KeyRun& operator=(const KeyRun&) = delete;

    ScriptedDevice& device() { return device_; }

    // The line for standard error when the run was stopped by an error; none when it ended as
    // its keys or an Esc left it.
    const std::optional<std::string>& stop_message() const { return stop_message_; }

    // "'token' (character n)" for the token that typed the key read last.
    std::string last_token_place() const {
        if (device_.keys_read() == 0) {
            return "the end of the text";
        }
        const std::size_t key = device_.keys_read() - 1;
        const TokenPlace& token = *std::upper_bound(
            tokens_.begin(), tokens_.end(), key,
            [](std::size_t key, const TokenPlace& token) { return key < token.keys_end; });
        return place_in_text(token.place, token.token, token.token);
    }

    RunGoesOn error_reported(ErrorKind kind) override {
        return stop(last_token_place() + ": " + std::string(message_of(kind)));
    }

    RunGoesOn key_refused(std::uint8_t key) override {
        const std::string message = last_token_place() + ": the key '" +
                                    std::string(1, static_cast<char>(key)) + "' is refused";
        if (strict_) {
            return stop(message);
        }
        print_error("warning: " + message);
        return RunGoesOn::yes;
    }

  private:
    RunGoesOn stop(std::string message) {
        stop_message_ = std::move(message);
        return RunGoesOn::no;
    }

    // At the end of the text: a number under way is kept in X, as Esc keeps it, and the program
    // ends; at a new entry the run is done, as its last command left the calculator; anywhere
    // else the text has stopped short.
    std::optional<std::uint8_t> keys_run_out(KeyWait wait) {
        switch (wait) {
        case KeyWait::new_entry:
            return std::nullopt;
        case KeyWait::entry_under_way:
            return key_escape;
        case KeyWait::other:
            break;
        }
        stop(last_token_place() + ": the text ends inside a prompt");
        return std::nullopt;
    }

    struct TokenPlace {
        std::string token;
        TextPlace place;
        std::size_t keys_end; // the number of keys up to the token's end
    };

    std::vector<TokenPlace> tokens_;
    bool strict_;
    ScriptedDevice device_;
    std::optional<std::string> stop_message_;
};

} // namespace

int run_keys(std::string_view text, const KeyRunSettings& settings, StateFile& state_file) {
    std::optional<KeyRun> run;
    try {
        run.emplace(text, settings.strict);
    } catch (const KeyTextError& refused) {
        print_error(place_in_text(refused.place(), refused.refused(), refused.token()) + ": " +
                    refused.what());
        return run_failed_status;
    }
    // The program's own saves (when idle, at exit) write nothing: whether the run keeps its
    // state is known only once it has ended.
    state_file.writable = false;
    CalcState state;
    Session session(run->device(), &*run);
    run_program(session, state, state_file, settings.arguments);
    if (run->stop_message()) {
        print_error(*run->stop_message());
        return run_failed_status;
    }
    if (settings.save) {
        state_file.writable = true;
        save_state_file(state_file, state);
    }
    const bool written = write_results(
        results_text(settings.print, settings.exact, state, run->device().last_screen()));
    if (settings.copy) {
        copy_result(x_as_printed(settings.exact, state));
    }
    const std::vector<std::string> problems = state_file_problems(state_file);
    for (const std::string& problem : problems) {
        print_error(problem);
    }
    return written && problems.empty() ? 0 : run_failed_status;
}

} // namespace rpn
