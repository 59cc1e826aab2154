// Faults that the fuzzers found, one test each, named after the fault.
#include "core/calc_state.h"
#include "tests/harness.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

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
        EXPECT_EQ(bits(calc.stack[stack_x]), bits(entered));
    }
}

} // namespace
} // namespace rpn
