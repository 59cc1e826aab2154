// The terminal device's key decoding on any stream of inputs. The input is a sequence of
// five-byte records, each one input as ncurses delivers it: a flag byte (bit 0: a key code
// rather than a character; bit 1: it arrived at once after the previous input) and the value,
// four bytes little-endian. An Esc that is followed at once is an Alt key, as on the device.
#include "fuzz/checked_run.h"
#include "screen/cp437.h"
#include "screen/device.h"
#include "screen/terminal_curses.h"
#include "screen/terminal_keys.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rpn::fuzz {
namespace {

constexpr std::size_t record_size = 5;
constexpr std::uint8_t key_code_flag = 0x01;
constexpr std::uint8_t at_once_flag = 0x02;
constexpr char32_t first_non_ascii = 0x80;
constexpr char32_t delete_character = 0x7F;

struct Record {
    TerminalInput input;
    bool at_once;
};

Record record_at(const std::uint8_t* bytes) {
    const std::uint32_t value =
        bytes[1] | bytes[2] << 8 | bytes[3] << 16 | static_cast<std::uint32_t>(bytes[4]) << 24;
    const TerminalInput input = (bytes[0] & key_code_flag)
                                    ? TerminalInput::key_code(static_cast<int>(value))
                                    : TerminalInput::character(value);
    return {input, (bytes[0] & at_once_flag) != 0};
}

std::string describe(TerminalInput input) {
    return std::string(input.is_key_code ? "key code " : "character ") +
           std::to_string(input.value);
}

// The code-page-437 byte of 0x80 to 0xFF whose glyph is the character.
std::optional<std::uint8_t> high_byte_of(char32_t character) {
    const auto found =
        std::find(cp437_to_unicode.begin() + first_non_ascii, cp437_to_unicode.end(), character);
    if (found == cp437_to_unicode.end()) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(found - cp437_to_unicode.begin());
}

// The PC key that a character must give.
std::optional<PcKey> key_of_character(char32_t character) {
    switch (character) {
    case U'\r':
    case U'\n':
        return PcKey::character(key_enter);
    case delete_character:
    case key_backspace:
        return PcKey::character(key_backspace);
    default:
        break;
    }
    if (character == 0) {
        return std::nullopt; // some extended key
    }
    if (character < first_non_ascii) {
        return PcKey::character(static_cast<std::uint8_t>(character));
    }
    if (const std::optional<std::uint8_t> byte = high_byte_of(character)) {
        return PcKey::character(*byte);
    }
    return std::nullopt;
}

void check_plain_key(TerminalInput input, PcKey key) {
    if (!(decode_key(input) == key)) {
        fail("decoding " + describe(input) + " twice gives two keys");
    }
    if (input.is_key_code) {
        const int code = static_cast<int>(input.value);
        const bool expected_character = code == KEY_ENTER || code == KEY_BACKSPACE;
        if (expected_character == key.is_extended() ||
            (code == KEY_ENTER && key.byte != key_enter) ||
            (code == KEY_BACKSPACE && key.byte != key_backspace)) {
            fail(describe(input) + " decodes as byte " + std::to_string(key.byte));
        }
        return;
    }
    const std::optional<PcKey> expected = key_of_character(input.value);
    if (expected ? !(key == *expected) : !key.is_extended()) {
        fail(describe(input) + " decodes as byte " + std::to_string(key.byte) + ", scan code " +
             std::to_string(key.scan_code));
    }
}

void check_alt_key(TerminalInput following, PcKey key) {
    if (!key.is_extended()) {
        fail("Alt and " + describe(following) + " decodes as byte " + std::to_string(key.byte));
    }
}

} // namespace
} // namespace rpn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rpn;
    using namespace rpn::fuzz;
    const std::size_t records = size / record_size;
    for (std::size_t index = 0; index < records; ++index) {
        const Record record = record_at(data + index * record_size);
        const PcKey key = decode_key(record.input);
        check_plain_key(record.input, key);
        if (key == PcKey::character(key_escape) && index + 1 < records) {
            const Record next = record_at(data + (index + 1) * record_size);
            if (next.at_once) {
                check_alt_key(next.input, decode_alt_key(next.input));
                ++index;
            }
        }
    }
    return 0;
}
