// The terminal device's key decoder on any stream of characters. The input is a sequence of
// five-byte records, each one character: a flag byte (bit 0: the escape delay passed before it
// came) and the character, four bytes little-endian. The same input is also decoded as the
// bytes that the terminal sent, in UTF-8, in one read and in reads of a few bytes.
#include "fuzz/checked_run.h"
#include "terminal/cp437.h"
#include "terminal/device.h"
#include "terminal/terminal_keys.h"

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rpn::fuzz {
namespace {

constexpr std::size_t record_size = 5;
constexpr std::uint8_t after_delay_flag = 0x01;
constexpr char32_t first_non_ascii = 0x80;
constexpr char32_t delete_character = 0x7F;
// Feeding one character decodes at most this many: what was cut short, and the character.
constexpr std::size_t most_decoded_per_character = 2;

struct Record {
    char32_t character;
    bool after_delay;
};

Record record_at(const std::uint8_t* bytes) {
    const std::uint32_t value =
        bytes[1] | bytes[2] << 8 | bytes[3] << 16 | static_cast<std::uint32_t>(bytes[4]) << 24;
    return {value, (bytes[0] & after_delay_flag) != 0};
}

std::string describe(char32_t character) {
    return "character " + std::to_string(static_cast<std::uint32_t>(character));
}

std::string describe(const DecodedInput& decoded) {
    if (const auto* key = std::get_if<PcKey>(&decoded)) {
        return "byte " + std::to_string(key->byte) + ", scan code " +
               std::to_string(key->scan_code);
    }
    return "a paste";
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

// The PC key that a character typed on its own must give.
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

// A character typed with no sequence in progress is one key of its own.
void check_plain_character(char32_t character, const std::vector<DecodedInput>& decoded) {
    if (decoded.size() != 1 || !std::holds_alternative<PcKey>(decoded.front())) {
        fail(describe(character) + " on its own decodes as " + std::to_string(decoded.size()) +
             " inputs");
    }
    const PcKey key = std::get<PcKey>(decoded.front());
    const std::optional<PcKey> expected = key_of_character(character);
    if (expected ? !(key == *expected) : !key.is_extended()) {
        fail(describe(character) + " decodes as " + describe(decoded.front()));
    }
}

void check_fed(char32_t character, const std::vector<DecodedInput>& decoded) {
    if (decoded.size() > most_decoded_per_character) {
        fail(describe(character) + " decodes as " + std::to_string(decoded.size()) + " inputs");
    }
    for (const DecodedInput& input : decoded) {
        // Esc ends the program: only a pause after it makes it Esc, never the characters of
        // a sequence.
        if (input == DecodedInput(PcKey::character(key_escape))) {
            fail(describe(character) + " completes a plain Esc without a pause");
        }
        const auto* paste = std::get_if<PastedText>(&input);
        if (paste != nullptr && paste->text.find("\x1B[201~") != std::string::npos) {
            fail("a paste holds its end marker");
        }
    }
}

std::vector<DecodedInput> take_all(KeyDecoder& decoder) {
    std::vector<DecodedInput> decoded;
    while (std::optional<DecodedInput> next = decoder.take()) {
        decoded.push_back(std::move(*next));
    }
    return decoded;
}

std::vector<DecodedInput> decode_bytes(std::string_view bytes, std::size_t read_size) {
    KeyDecoder decoder;
    std::vector<DecodedInput> decoded;
    for (std::size_t from = 0; from < bytes.size(); from += read_size) {
        decoder.feed_bytes(bytes.substr(from, read_size));
        for (DecodedInput& input : take_all(decoder)) {
            decoded.push_back(std::move(input));
        }
    }
    decoder.time_out();
    for (DecodedInput& input : take_all(decoder)) {
        decoded.push_back(std::move(input));
    }
    return decoded;
}

// Where the reads of the terminal end changes no key: a character, a sequence or a paste goes
// on in the next read.
void check_reads(std::string_view bytes) {
    constexpr std::size_t most_read_size = 7;
    if (bytes.empty()) {
        return;
    }
    const std::size_t read_size = 1 + static_cast<unsigned char>(bytes[0]) % most_read_size;
    if (decode_bytes(bytes, bytes.size()) != decode_bytes(bytes, read_size)) {
        fail("reads of " + std::to_string(read_size) + " bytes decode otherwise than one read");
    }
}

} // namespace
} // namespace rpn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rpn;
    using namespace rpn::fuzz;
    static const bool utf8_locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    if (utf8_locale) {
        check_reads(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    KeyDecoder decoder;
    const std::size_t records = size / record_size;
    for (std::size_t index = 0; index < records; ++index) {
        const Record record = record_at(data + index * record_size);
        if (record.after_delay) {
            decoder.time_out();
            take_all(decoder);
            if (decoder.wait() != KeyDecoder::Wait::forever) {
                fail("a sequence is still in progress after the delay");
            }
        }
        const bool idle = decoder.wait() == KeyDecoder::Wait::forever;
        decoder.feed(record.character);
        const std::vector<DecodedInput> decoded = take_all(decoder);
        check_fed(record.character, decoded);
        if (idle && record.character != key_escape) {
            check_plain_character(record.character, decoded);
        }
    }
    return 0;
}
