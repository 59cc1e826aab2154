// The run without a screen reads its text a block at a time: whatever the blocks, it types,
// prints and says the same as for the text in one piece.
#include "app/key_run.h"
#include "persist/state_file.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace rpn {
namespace {

// The text in blocks of the given size.
TextBlocks blocks_of_size(std::string_view text, std::size_t size) {
    return [text, size]() mutable {
        const std::string_view block = text.substr(0, size);
        text.remove_prefix(block.size());
        return block;
    };
}

struct RunOutcome {
    int status;
    std::string output;
    std::string errors;
    friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

RunOutcome run_from_no_state(TextBlocks text) {
    StateFile no_state_file;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run_keys(std::move(text), {}, no_state_file);
    std::string output = testing::internal::GetCapturedStdout();
    return {status, std::move(output), testing::internal::GetCapturedStderr()};
}

TEST(KeyRun, BlocksOfAnySizeRunAsTheWholeText) {
    const std::string_view texts[] = {
        "2 3 + 12345 67 *",
        "1\n\n  0 /",
        "sin",
        "QQQ 2\nQQ 1.2.3 +",
        "2 3 + <Tab> 4",
        "5 [+",
        "1.5e-12 m 2e3 <BS> 7 <Esc> 1 0 /",
    };
    for (const std::string_view text : texts) {
        const RunOutcome whole = run_from_no_state(blocks_of(text));
        for (const std::size_t size : {1, 2, 5}) {
            SCOPED_TRACE(std::string(text) + " in blocks of " + std::to_string(size));
            EXPECT_EQ(run_from_no_state(blocks_of_size(text, size)), whole);
        }
    }
}

} // namespace
} // namespace rpn
