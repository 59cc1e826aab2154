#include "terminal/scripted_device.h"

#include <algorithm>

namespace rpn {

// Only the screen before an Esc or the end is kept: a copy at every key would cost more than
// the rest of a long script's command cycles.
void ScriptedDevice::present(const ScreenImage& screen) {
    if (next_screen_seen()) {
        last_screen_ = screen;
    }
}

void ScriptedDevice::add_keys(std::string_view keys) {
    keys_dropped_ += next_key_;
    keys_.erase(0, next_key_);
    paste_begin_ -= std::min(paste_begin_, next_key_);
    paste_end_ -= std::min(paste_end_, next_key_);
    next_key_ = 0;
    keys_.append(keys);
}

void ScriptedDevice::add_paste(std::string_view keys) {
    add_keys(keys);
    paste_begin_ = keys_.size() - keys.size();
    paste_end_ = keys_.size();
}

void ScriptedDevice::drop_rest_of_paste() {
    if (next_key_ > paste_begin_ && next_key_ < paste_end_) {
        next_key_ = paste_end_;
    }
}

bool ScriptedDevice::next_screen_seen() {
    return keys_left() == 0 || keys_[next_key_] == static_cast<char>(key_escape);
}

std::optional<std::uint8_t> ScriptedDevice::read_key(KeyWait wait) {
    if (next_key_ == keys_.size()) {
        if (keys_run_out_) {
            return keys_run_out_(wait);
        }
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(keys_[next_key_++]);
}

} // namespace rpn
