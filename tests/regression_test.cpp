// Faults that the fuzzers found, one test each, named after the fault.
#include "model/calc_state.h"
#include "tests/harness.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace rpn {
namespace {

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// An arc function of a number outside -1 to 1 reports the error and must leave X as it was;
// it came back scaled to degrees and back, one rounding off.
TEST(Regression, FailedArcFunctionChangedXByARounding) {
    constexpr double entered = 3.972095555;
    for (const char* keys : {"3.972095555C+", "3.972095555S+"}) {
        SCOPED_TRACE(keys);
        const testing::ScriptedRun run(keys);
        EXPECT_EQ(bits(run.calc.stack[stack_x]), bits(entered));
    }
}

// →Polar of zeros of opposite signs reports OUT OF RANGE and must leave X and Y as they
// were; Y took the sign of X from the failed angle.
TEST(Regression, FailedPolarGaveYTheSignOfX) {
    for (const auto& [x, y] : {std::pair{-0.0, 0.0}, std::pair{0.0, -0.0}}) {
        SCOPED_TRACE("X " + std::to_string(x) + ", Y " + std::to_string(y));
        const testing::ScriptedRun run("p+", {.initial_state = testing::state_with_stack(x, y)});
        EXPECT_EQ(bits(run.calc.stack[stack_x]), bits(x));
        EXPECT_EQ(bits(run.calc.stack[stack_y]), bits(y));
    }
}

} // namespace
} // namespace rpn
