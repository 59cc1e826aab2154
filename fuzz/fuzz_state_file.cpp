// Any file as the state file: the load takes its bytes as they are, every number it brings
// has a text within the buffer whatever the digit count, and the program runs on it.
#include "compute/number_format.h"
#include "fuzz/checked_run.h"
#include "model/calc_state.h"
#include "persist/state_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rpn::fuzz {
namespace {

// No number text is longer, whatever the digits: the conversions bound the precision to 40.
constexpr std::size_t longest_number_text = 53;

// Keys that show every value in the X line and on the panels, compute with it, store and
// recall it, and end the run so that the state is written back.
constexpr std::string_view keys = "\\RRRRl]0[+1s\r2e5+f3E4\x1b";

// Returns the state loaded.
CalcState check_load(std::span<const std::uint8_t> file) {
    CalcState calc;
    StateFile state_file(fuzz_state_file_path());
    StateImage expected = encode_state(calc);
    std::copy_n(file.begin(), std::min(file.size(), expected.size()), expected.begin());
    if (!load_state_file(state_file, calc)) {
        fail("the state file could not be loaded");
    }
    if (encode_state(calc) != expected) {
        fail("the load did not take the file's bytes over the initial state");
    }
    return calc;
}

void check_number_texts(const CalcState& calc) {
    std::array<double, stack_depth + register_count + 1> values{};
    std::copy(calc.stack.begin(), calc.stack.end(), values.begin());
    std::copy(calc.registers.begin(), calc.registers.end(), values.begin() + stack_depth);
    values.back() = calc.last_x;
    for (const std::int16_t digits : {calc.display_digits, std::int16_t{9}, std::int16_t{10}}) {
        for (const double value : values) {
            std::array<char, number_text_size> buffer;
            buffer.fill('\xff');
            const char* text = format_number(buffer, value, digits, calc.display_mode);
            const std::size_t length = strnlen(text, buffer.size());
            if (text != buffer.data() || length == 0 || length > longest_number_text) {
                fail("format_number with " + std::to_string(digits) + " digits made a text of " +
                     std::to_string(length) + " characters");
            }
        }
    }
}

} // namespace
} // namespace rpn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    rpn::fuzz::write_state_file(file);
    rpn::fuzz::check_number_texts(rpn::fuzz::check_load(file));
    rpn::fuzz::run_checked(rpn::fuzz::keys);
    return 0;
}
