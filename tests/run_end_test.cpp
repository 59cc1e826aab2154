// The end of a run is one for the full screen and for -k: only what is printed when --print
// asks for nothing differs, and a state that could not be kept fails either.
#include "app/options.h"
#include "app/run_end.h"
#include "model/calc_state.h"
#include "persist/state_file.h"
#include "terminal/device.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace rpn {
namespace {

TEST(RunEnd, PrintsWhatIsAskedThenSaysWhyTheStateWasNotKept) {
    const struct {
        const char* name;
        std::optional<PrintWhat> asked;
        std::optional<PrintWhat> unasked;
        std::string save_failure;
        int status;
        std::string output;
        std::string errors;
    } cases[] = {
        {"full screen, nothing asked", std::nullopt, std::nullopt, "", 0, "", ""},
        {"full screen, --print x", PrintWhat::x, std::nullopt, "", 0, "5.000000000\n", ""},
        {"without a screen, nothing asked", std::nullopt, PrintWhat::x, "", 0, "5.000000000\n", ""},
        {"without a screen, --print lastx", PrintWhat::last_x, PrintWhat::x, "", 0, "2.000000000\n",
         ""},
        {"a failed save, after the results", PrintWhat::x, std::nullopt, "No space left on device",
         1, "5.000000000\n", "rpncalc: the state could not be saved: No space left on device\n"},
    };
    CalcState state;
    state.stack[stack_x] = 5.0;
    state.last_x = 2.0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Options options;
        options.print = each.asked;
        StateFile state_file;
        state_file.save_failure = each.save_failure;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = end_run(options, each.unasked, state, ScreenImage{}, state_file);
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), each.errors);
        EXPECT_EQ(output, each.output);
        EXPECT_EQ(status, each.status);
    }
}

} // namespace
} // namespace rpn
