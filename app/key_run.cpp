#include "app/key_run.h"

#include "app/message_text.h"
#include "app/program.h"
#include "app/run_end.h"
#include "compute/errors.h"
#include "language/key_text.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "terminal/scripted_device.h"
#include "view/panels.h"
#include "view/session.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace rpn {

namespace {

constexpr int run_failed_status = 1;

// The text is read, typed and forgotten a block at a time.
constexpr std::size_t text_block_size = 1024;

// What a warning about an unused key says, for each reason, of one key and after a count.
struct KeyWarningText {
    std::string_view one_key;
    std::string_view after_count;
};
constexpr std::array<KeyWarningText, 3> key_warning_texts{{
    {"the key is refused", "keys refused"},
    {"the key is passed over by the prompt", "keys passed over by the prompt"},
    {"the digit is dropped: the number is full", "digits dropped: the number is full"},
}};
static_assert(static_cast<std::size_t>(UnusedKey::field_full) + 1 == key_warning_texts.size());

// The keys of one kind of warning in one word, said in one warning once the run has gone past
// the word, so that a word of refused keys gives one line however long it is.
struct RefusedKeys {
    UnusedKey kind = UnusedKey::refused;
    std::string first_key_place;
    std::size_t count = 0;
};

// Runs the keys of the text's tokens as the text is read, listens to the run and tells where
// each key stands. It holds the tokens whose keys the device holds: those of the last block
// read that gave any.
class KeyRun final : public ReportListener {
  public:
    KeyRun(TextBlocks text, bool strict, bool go_on)
        : text_(std::move(text)), strict_(strict), go_on_(go_on),
          reader_([this](TypedToken&& token) { token_read(std::move(token)); }) {
        device_.when_keys_run_out([this](KeyWait wait) { return keys_run_out(wait); });
    }
    // The device's handler for running out of keys and the reader's sink point back here.
    KeyRun(const KeyRun&) = delete;
    KeyRun& operator=(const KeyRun&) = delete;

    ScriptedDevice& device() { return device_; }

    // The line for standard error when the run was stopped by an error; none when it ended as
    // its keys or an Esc left it.
    const std::optional<std::string>& stop_message() const { return stop_message_; }

    // Whether an error was said in a run that went on.
    bool errors_said() const { return errors_said_; }

    RunGoesOn error_reported(ErrorKind kind) override {
        const std::string message = last_key_place() + ": " + std::string(error_words(kind));
        if (!go_on_) {
            return stop(message);
        }
        say_refused_keys();
        print_error(message + ", undone; the next key clears the message");
        errors_said_ = true;
        clearing_key_at_ = device_.keys_read();
        return RunGoesOn::yes;
    }

    RunGoesOn key_unused(UnusedKey why, std::uint8_t) override { return warn_of_key(why); }

    // The warnings for the last word's unused keys, unless they have been said.
    void say_refused_keys() {
        for (const RefusedKeys& keys : refused_) {
            const KeyWarningText& text = key_warning_texts[static_cast<int>(keys.kind)];
            print_error("warning: " + keys.first_key_place + ": " +
                        (keys.count == 1
                             ? std::string(text.one_key)
                             : std::to_string(keys.count) + " " + std::string(text.after_count)));
        }
        refused_.clear();
    }

  private:
    RunGoesOn warn_of_key(UnusedKey kind) {
        if (strict_) {
            return stop(last_key_place() + ": " +
                        std::string(key_warning_texts[static_cast<int>(kind)].one_key));
        }
        const std::size_t word_number = last_key_token()->word_number;
        if (word_number != refused_word_number_) {
            say_refused_keys();
            refused_word_number_ = word_number;
        }
        auto keys = std::find_if(refused_.begin(), refused_.end(),
                                 [kind](const RefusedKeys& tally) { return tally.kind == kind; });
        if (keys == refused_.end()) {
            keys = refused_.insert(keys, RefusedKeys{kind, last_key_place()});
        }
        ++keys->count;
        return RunGoesOn::yes;
    }

    RunGoesOn stop(std::string message) {
        say_refused_keys();
        stop_message_ = std::move(message);
        return RunGoesOn::no;
    }

    // Once the device has read every key given to it: the keys of the text's next tokens.
    // At the end of the text: a number under way is kept in X, as Esc keeps it, and the program
    // ends; at a new entry the run is done, as its last command left the calculator; anywhere
    // else the text has stopped short. A text that cannot be read on stops the run.
    std::optional<std::uint8_t> keys_run_out(KeyWait wait) {
        if (type_next_tokens()) {
            return device_.read_key(wait);
        }
        // A text that ends on a message leaves the calculator as the failed command did.
        if (wait == KeyWait::other && clearing_key_at_ == device_.keys_read()) {
            return key_enter;
        }
        if (unreadable_) {
            stop(*unreadable_);
            return std::nullopt;
        }
        switch (wait) {
        case KeyWait::new_entry:
            return std::nullopt;
        case KeyWait::entry_under_way:
            return key_escape;
        case KeyWait::other:
            break;
        }
        stop(last_key_place() + ": the text ends inside a prompt");
        return std::nullopt;
    }

    // Reads blocks until the text gives tokens, and gives their keys to the device, in place of
    // the tokens typed; false at the end of the text, or where it cannot be read on.
    bool type_next_tokens() {
        // The words of the keys typed so far are behind the run, but for a long word, which the
        // next keys may go on with.
        const bool in_long_word = !tokens_.empty() && !tokens_.back().token.piece.empty();
        if (!in_long_word) {
            say_refused_keys();
        }
        tokens_read_.clear();
        keys_read_.clear();
        while (tokens_read_.empty() && !text_ended_) {
            read_block();
        }
        if (in_long_word && (tokens_read_.empty() || !tokens_read_.front().token.continued)) {
            say_refused_keys();
        }
        if (tokens_read_.empty()) {
            return false;
        }
        std::swap(tokens_, tokens_read_);
        device_.add_keys(keys_read_);
        return true;
    }

    void read_block() {
        try {
            const std::string_view block = text_();
            if (block.empty()) {
                text_ended_ = true;
                reader_.end();
            } else {
                reader_.read(block);
            }
        } catch (const KeyTextError& refused) {
            text_ended_ = true;
            unreadable_ = place_in_text(refused.place(), refused.refused(), refused.token()) +
                          ": " + refused.what();
        } catch (const std::system_error& failure) {
            text_ended_ = true;
            unreadable_ = failure.what();
        }
    }

    // Called while the device has no keys left, so that its count of keys read is the number
    // of keys given to it so far.
    void token_read(TypedToken&& token) {
        const std::size_t keys_begin = device_.keys_read() + keys_read_.size();
        keys_read_ += token.keys;
        token.keys = std::string();
        words_read_ += token.continued ? 0 : 1;
        // Made in place: a token's record is moved once, not twice.
        TokenKeys& read = tokens_read_.emplace_back();
        read.token = std::move(token);
        read.keys_begin = keys_begin;
        read.keys_end = device_.keys_read() + keys_read_.size();
        read.word_number = words_read_;
    }

    struct TokenKeys {
        TypedToken token;       // without its keys, which the device holds
        std::size_t keys_begin; // the number of keys before the token's first
        std::size_t keys_end;
        std::size_t word_number; // of the token's word in the text, from 1
    };

    // The token that typed the key read last; there is one once a key has been read.
    std::vector<TokenKeys>::const_iterator last_key_token() const {
        return std::upper_bound(
            tokens_.begin(), tokens_.end(), device_.keys_read() - 1,
            [](std::size_t key, const TokenKeys& token) { return key < token.keys_end; });
    }

    // Where the key read last stands: its line and column, and what in its word typed it.
    std::string last_key_place() const {
        if (device_.keys_read() == 0) {
            return "before the first key";
        }
        const TokenKeys& token = *last_key_token();
        const KeySource source =
            key_source(token.token, device_.keys_read() - 1 - token.keys_begin);
        return place_in_text(source.place, source.text, token.token.token);
    }

    TextBlocks text_;
    bool strict_;
    bool go_on_;
    bool errors_said_ = false;
    // With go_on, the count of keys read when the last error was said: the next key read
    // clears its message.
    std::optional<std::size_t> clearing_key_at_;
    KeyTextReader reader_;
    bool text_ended_ = false;
    // The line for a token that cannot be typed or a text that cannot be read on, which stops
    // the run once the keys before it have been typed.
    std::optional<std::string> unreadable_;
    std::vector<TokenKeys> tokens_;
    std::size_t words_read_ = 0;
    // The tokens of the blocks being read, and their keys, on their way to the device.
    std::vector<TokenKeys> tokens_read_;
    std::string keys_read_;
    // The unused keys of one word, one tally for each kind, in the order of their first keys:
    // keys of two kinds that take turns still give a line for each kind.
    std::vector<RefusedKeys> refused_;
    std::size_t refused_word_number_ = 0; // of the word whose keys refused_ counts, from 1
    ScriptedDevice device_;
    std::optional<std::string> stop_message_;
};

} // namespace

TextBlocks blocks_of(std::string_view text) {
    return [text]() mutable {
        const std::string_view block = text.substr(0, text_block_size);
        text.remove_prefix(block.size());
        return block;
    };
}

TextBlocks standard_input_blocks() {
    // A read gives what the pipe holds, where fread would wait for a whole block: the text is
    // typed as it comes, and an Esc in a text that stays open ends the run.
    return [block = std::array<char, text_block_size>{}]() mutable {
        for (;;) {
            const ssize_t count = ::read(STDIN_FILENO, block.data(), block.size());
            if (count >= 0) {
                return std::string_view(block.data(), static_cast<std::size_t>(count));
            }
            if (errno != EINTR) {
                throw std::system_error(errno, std::generic_category(),
                                        "cannot read standard input");
            }
        }
    };
}

namespace {

// The run's program, through the tape where there is one.
void run_program_of(KeyRun& run, CalcState& state, StateFile& state_file,
                    std::span<const std::string_view> arguments, Tape* tape) {
    if (tape == nullptr) {
        Session session(run.device(), &run);
        draw_values_when_seen(session);
        run_program(session, state, state_file, arguments);
        return;
    }
    TapeRecorder recorder(run.device(), &run, *tape);
    Session session(recorder, &recorder);
    draw_values_when_seen(session);
    run_program(session, state, state_file, arguments, &recorder);
}

} // namespace

int run_keys(TextBlocks text, const Options& options, StateFile& state_file, Tape* tape) {
    KeyRun run(std::move(text), options.strict, options.go_on);
    // The program's own saves (when idle, at exit) write nothing: whether the run keeps its
    // state is known only once it has ended.
    state_file.writable = false;
    CalcState state;
    const std::vector<std::string_view> arguments(options.arguments.begin(),
                                                  options.arguments.end());
    run_program_of(run, state, state_file, arguments, tape);
    run.say_refused_keys();
    const TapeFile* tape_file = tape != nullptr ? &tape->file : nullptr;
    if (run.stop_message()) {
        print_error(*run.stop_message());
        say_lost_tape_lines(tape_file);
        return run_failed_status;
    }
    if (options.save) {
        state_file.writable = true;
        save_state_file(state_file, state);
    }
    const int status =
        end_run(options, PrintWhat::x, state, run.device().last_screen(), state_file, tape_file);
    return run.errors_said() ? run_failed_status : status;
}

} // namespace rpn
