// The contract of every failing command: the message of its error in yellow on the X line,
// one beep, the cursor visible again, exactly the key that acknowledges the message used up
// (both codes of an extended key), and the calculator as the snapshot from before the
// command holds it, with only error_shown set.
#pragma once

#include "compute/errors.h"
#include "model/calc_state.h"
#include "model/commands.h"
#include "tests/compute_fixture.h"

#include <string>
#include <string_view>

namespace rpn::testing {

struct FailingCommand {
    const char* name;
    Stack stack;      // as the command is dispatched on it
    CommandCode code; // the command, performed as the cycle does after the entry
    ErrorKind kind;   // the error it must report
    // Keys that the command reads before it fails, such as a prompt's.
    std::string prompt_keys = {};
    std::array<double, register_count> registers = {};
};

// Keys that acknowledge a message: a command key, which must not act, and an extended key,
// whose second code must not reach anything.
inline constexpr std::string_view plain_acknowledgement = "+";
inline constexpr std::string_view extended_acknowledgement{"\0H", 2};

// Performs the command on a fresh console with its prompt keys and the acknowledgement, and
// checks the contract.
void expect_failure_contract(const FailingCommand& command, std::string_view acknowledgement);

} // namespace rpn::testing
