/*
 * Compares two calculator states field by field and gathers the differences into one message, so
 * that a failing test shows them together and not just the first. same_state takes both states
 * apart with structured bindings, hands each pair of fields to a collector under the field's name,
 * and reports success when the collector stayed empty. Doubles are compared by their bits, the
 * other fields as 16-bit integers.
 */
#include "tests/same_state.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace rpn::testing {

namespace {

// Collects the names and values of the fields that differ.
class Differences {
  public:
    void compare(const char* name, double expected, double actual) {
        // With == a NaN would differ from itself and -0.0 would equal 0.0.
        if (std::bit_cast<std::uint64_t>(expected) != std::bit_cast<std::uint64_t>(actual)) {
            add(name, text_of(expected), text_of(actual));
        }
    }
    void compare(const char* name, std::int16_t expected, std::int16_t actual) {
        if (expected != actual) {
            add(name, std::to_string(expected), std::to_string(actual));
        }
    }
    void compare(const char* name, std::span<const double> expected,
                 std::span<const double> actual) {
        // The length comes from expected alone, so actual must be at least as long.
        for (std::size_t index = 0; index < expected.size(); ++index) {
            compare((std::string(name) + "[" + std::to_string(index) + "]").c_str(),
                    expected[index], actual[index]);
        }
    }

    bool none() const { return text_.empty(); }
    const std::string& text() const { return text_; }

  private:
    static std::string text_of(double value) {
        // 17 significant digits tell any two finite doubles apart; the longest such text, like
        // -1.7976931348623157e+308, has 24 characters and fits.
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }
    void add(const std::string& name, const std::string& expected, const std::string& actual) {
        text_ += "\n  " + name + ": expected " + expected + ", got " + actual;
    }

    std::string text_;
};

} // namespace

::testing::AssertionResult same_state(const CalcState& expected, const CalcState& actual) {
    // The names bind by position, so their order must follow the declaration order in CalcState,
    // here and in the second binding.
    const auto& [stack, registers, last_x, saved_last_x, saved_stack, command_code, error_shown,
                 digit_lift, recall_lift, display_mode, display_digits] = expected;
    const auto& [actual_stack, actual_registers, actual_last_x, actual_saved_last_x,
                 actual_saved_stack, actual_command_code, actual_error_shown, actual_digit_lift,
                 actual_recall_lift, actual_display_mode, actual_display_digits] = actual;
    Differences differences;
    differences.compare("stack", stack, actual_stack);
    differences.compare("registers", registers, actual_registers);
    differences.compare("last_x", last_x, actual_last_x);
    differences.compare("saved_last_x", saved_last_x, actual_saved_last_x);
    differences.compare("saved_stack", saved_stack, actual_saved_stack);
    differences.compare("command_code", command_code, actual_command_code);
    differences.compare("error_shown", error_shown, actual_error_shown);
    differences.compare("digit_lift", digit_lift, actual_digit_lift);
    differences.compare("recall_lift", recall_lift, actual_recall_lift);
    // The cast picks the std::int16_t overload, which prints the mode as a number.
    differences.compare("display_mode", static_cast<std::int16_t>(display_mode),
                        static_cast<std::int16_t>(actual_display_mode));
    differences.compare("display_digits", display_digits, actual_display_digits);
    if (differences.none()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the states differ:" << differences.text();
}

void expect_same_state(const CalcState& expected, const CalcState& actual) {
    EXPECT_TRUE(same_state(expected, actual));
}

} // namespace rpn::testing
