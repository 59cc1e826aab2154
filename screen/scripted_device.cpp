/*
 * Replays the script's key bytes in order, and throws once none remain.
 */
#include "screen/scripted_device.h"

namespace rpn {

std::uint8_t ScriptedDevice::read_key() {
    if (next_key_ == keys_.size()) {
        throw ScriptExhausted();
    }
    return static_cast<std::uint8_t>(keys_[next_key_++]);
}

} // namespace rpn
