// The entry's text: typing, erasing and the sign, whether anything was accepted, and the reading
// of number texts, which must give strtod's and strtold's values bit for bit.
#include "interact/entry_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rpn {
namespace {

// Keys as the editor applies them: a digit or a point is typed, "m" changes the sign and "<"
// erases the last character.
EntryText edited(std::string_view keys) {
    EntryText text;
    for (const char key : keys) {
        if (key == 'm') {
            text.change_sign();
        } else if (key == '<') {
            text.erase_last();
        } else {
            text.type(key);
        }
    }
    return text;
}

TEST(EntryText, EditingKeepsWhatWasAccepted) {
    struct EditCase {
        std::string_view keys;
        std::string_view chars;
        bool accepted;
        bool holds_point;
    };
    const EditCase cases[] = {
        {"", "", false, false},
        {"m", "-", false, false},
        {"mm", "", false, false},
        {"5", "5", true, false},
        {"5m", "-5", true, false},
        {"5m<", "-", true, false},
        {"5m<m", "", true, false},
        {"5mm<", "", true, false},
        {"1.5m", "-1.5", true, true},
        {"1.5m<<", "-1", true, false},
        {"1.5m<<.2", "-1.2", true, true},
        {"12345678901m", "-12345678901", true, false},
        {"12345678901mm", "12345678901", true, false},
        {"m123", "-123", true, false},
    };
    for (const EditCase& test : cases) {
        SCOPED_TRACE(std::string(test.keys));
        const EntryText text = edited(test.keys);
        EXPECT_EQ(text.chars(), test.chars);
        EXPECT_EQ(text.length(), test.chars.size());
        EXPECT_EQ(text.accepted(), test.accepted);
        EXPECT_EQ(text.holds_point(), test.holds_point);
    }
}

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The 80 bits of the x87 extended format; the rest of the long double is padding.
bool same_extended(long double first, long double second) {
    constexpr std::size_t extended_bytes = 10;
    return std::memcmp(&first, &second, extended_bytes) == 0;
}

void expect_read_as_the_c_library_reads(const std::string& text) {
    SCOPED_TRACE("'" + text + "'");
    EXPECT_EQ(bits(read_number(text)), bits(std::strtod(text.c_str(), nullptr)));
    EXPECT_TRUE(same_extended(read_extended_number(text), std::strtold(text.c_str(), nullptr)));
}

// Every text that the entry can hold: random digits, points and signs, up to a full field, and
// the ones that hold no number.
TEST(ReadNumber, EntryTextsReadAsStrtodAndStrtold) {
    for (const char* text : {"", "-", ".", "-.", "0", "-0", "5.", "-.5", "99999999999"}) {
        expect_read_as_the_c_library_reads(text);
    }
    std::mt19937 random(24);
    for (int sample = 0; sample < 20000; ++sample) {
        std::string text = random() % 2 == 0 ? "-" : "";
        const std::size_t digits = random() % (EntryText::capacity);
        const std::size_t point = random() % (digits + 2);
        for (std::size_t place = 0; place < digits; ++place) {
            if (place == point) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        expect_read_as_the_c_library_reads(text);
    }
}

// X's text with 11 significant digits, as an entry without typing reads it back: across the
// whole range, where it rounds past the largest double or below the smallest, and the
// infinities and NaNs.
TEST(ReadNumber, XTextsReadAsStrtodAndStrtold) {
    constexpr double largest = std::numeric_limits<double>::max();
    constexpr double smallest = std::numeric_limits<double>::denorm_min();
    std::vector<double> values = {0.0,
                                  -0.0,
                                  largest,
                                  -largest,
                                  1.797693134862e308,
                                  smallest,
                                  -smallest,
                                  smallest / 2,
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(26);
    for (int sample = 0; sample < 20000; ++sample) {
        values.push_back(std::bit_cast<double>(random()));
    }
    for (const double value : values) {
        std::array<char, 32> text{};
        std::to_chars(text.data(), text.data() + text.size() - 1, value, std::chars_format::general,
                      11);
        expect_read_as_the_c_library_reads(text.data());
    }
}

} // namespace
} // namespace rpn
