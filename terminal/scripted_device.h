// A device for tests, benchmarks and the run without a screen: keys come from a byte string,
// which may be added to as it is read, nothing is drawn, the latest sounds and cursor shapes
// are recorded and waits are counted, not slept. What it keeps does not grow with the keys.
#pragma once

#include "terminal/device.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rpn {

class ScriptedDevice final : public Device {
  public:
    // keys: the bytes that read_key returns, in order; an extended key is a 0 byte followed
    // by its scan code.
    explicit ScriptedDevice(std::string keys = {}, std::uint8_t video_mode = 3)
        : keys_(std::move(keys)), video_mode_(video_mode) {}

    void present(const ScreenImage& screen) override;
    // Only the screen that the program ends on is kept (see last_screen).
    bool next_screen_seen() override;
    std::optional<std::uint8_t> read_key(KeyWait wait) override;
    bool keys_waiting() override { return keys_left() > 0; }
    void drop_rest_of_paste() override;
    std::uint8_t shift_state() override { return shift_state_; }
    std::uint8_t video_mode() override { return video_mode_; }
    void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) override {
        record(cursor_shapes_, {start_line, end_line});
    }
    void ring_bell() override { ++bells_; }
    void sound(unsigned frequency_hz) override { record(tones_, frequency_hz); }
    void silence() override { ++silences_; }
    void wait_ms(unsigned milliseconds) override { waited_ms_ += milliseconds; }

    // Appends keys to the script; the keys read so far are dropped, since none is read again.
    void add_keys(std::string_view keys);
    // Appends keys that one paste types, as add_keys does: drop_rest_of_paste passes over
    // those of them not yet read. Only the latest paste is kept as such.
    void add_paste(std::string_view keys);
    // What a read does once every key has been read: by default it finds none, and the keys
    // have ended; a handler may give a key instead, or none, for the wait of the read.
    void when_keys_run_out(std::function<std::optional<std::uint8_t>(KeyWait)> handler) {
        keys_run_out_ = std::move(handler);
    }
    void set_shift_state(std::uint8_t state) { shift_state_ = state; }
    void set_video_mode(std::uint8_t mode) { video_mode_ = mode; }

    std::size_t keys_left() const { return keys_.size() - next_key_; }
    // The place in the whole script of the next key, a paste's keys passed over included.
    std::size_t keys_read() const { return keys_dropped_ + next_key_; }
    // The screen as it was shown before the last Esc that was read, or before a read that
    // found no key left: the screen that the program ended on, with Esc or at the end of its
    // keys. Blank before either.
    const ScreenImage& last_screen() const { return last_screen_; }
    // Every beep ends its tones with one silence, so the silences count the beeps.
    std::size_t beeps() const { return silences_; }
    // The latest tones and cursor shapes, oldest first: at most recorded_calls of each.
    const std::vector<unsigned>& tones() const { return tones_; }
    std::size_t bells() const { return bells_; }
    unsigned waited_ms() const { return waited_ms_; }
    const std::vector<std::pair<std::uint8_t, std::uint8_t>>& cursor_shapes() const {
        return cursor_shapes_;
    }

    static constexpr std::size_t recorded_calls = 16;

  private:
    template <typename Call> static void record(std::vector<Call>& calls, Call call) {
        if (calls.size() == recorded_calls) {
            calls.erase(calls.begin());
        }
        calls.push_back(call);
    }

    std::string keys_;
    std::size_t next_key_ = 0;
    // The latest paste's keys in keys_, from paste_begin_ up to paste_end_; empty for none.
    std::size_t paste_begin_ = 0;
    std::size_t paste_end_ = 0;
    std::size_t keys_dropped_ = 0;
    std::uint8_t shift_state_ = 0;
    std::uint8_t video_mode_;
    ScreenImage last_screen_;
    std::function<std::optional<std::uint8_t>(KeyWait)> keys_run_out_;
    std::vector<unsigned> tones_;
    std::size_t silences_ = 0;
    std::size_t bells_ = 0;
    unsigned waited_ms_ = 0;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> cursor_shapes_;
};

} // namespace rpn
