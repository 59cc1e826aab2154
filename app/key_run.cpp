#include "app/key_run.h"

#include "app/message_text.h"
#include "app/program.h"
#include "app/results.h"
#include "compute/errors.h"
#include "model/calc_state.h"
#include "model/commands.h"
#include "model/key_text.h"
#include "persist/state_file.h"
#include "screen/scripted_device.h"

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

// Listens to the run and tells which token typed each key: the run's keys are the tokens'
// keys in order, and then the Esc that ends the program.
class KeyRun final : public ReportListener {
  public:
    KeyRun(std::vector<TypedToken> tokens, bool strict)
        : tokens_(std::move(tokens)), strict_(strict), device_(keys_of(tokens_) + "\x1b") {
        std::size_t keys = 0;
        for (const TypedToken& token : tokens_) {
            keys += token.keys.size();
            token_key_ends_.push_back(keys);
        }
    }

    ScriptedDevice& device() { return device_; }

    // Whether the program read every key, the closing Esc too: its own Esc did not end it.
    bool read_to_the_end() const { return device_.keys_left() == 0; }

    // "'token' (character n)" for the token that typed the key read last; the closing Esc
    // belongs to the last token.
    std::string last_token_place() const {
        if (tokens_.empty()) {
            return "the end of the text";
        }
        const std::size_t key = device_.keys_read() - 1;
        const auto ends_after =
            std::upper_bound(token_key_ends_.begin(), token_key_ends_.end(), key);
        const TypedToken& token = ends_after == token_key_ends_.end()
                                      ? tokens_.back()
                                      : tokens_[ends_after - token_key_ends_.begin()];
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
    } catch (const RunStopped& stopped) {
        print_error(stopped.message);
        return run_failed_status;
    }
    // The closing Esc ends the entry line's number as EXIT; read by a prompt, it cut the
    // prompt short.
    if (run.read_to_the_end() && calc.command_code != EXIT) {
        print_error(run.last_token_place() + ": the text ends inside a prompt");
        return run_failed_status;
    }
    if (settings.save) {
        state_file_writable = true;
        save_state_file();
    }
    const std::string results =
        results_text(settings.print, settings.exact, run.device().screen_before_escape());
    std::fwrite(results.data(), 1, results.size(), stdout);
    const std::vector<std::string> problems = state_file_problems();
    for (const std::string& problem : problems) {
        print_error(problem);
    }
    return problems.empty() ? 0 : run_failed_status;
}

} // namespace rpn
