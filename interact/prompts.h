// The prompts of FIX, SCI, STO and RCL: each reads the operand that its command needs, as the
// command's prompt says: a digit, or for STO an operation and then a digit.
#pragma once

#include "compute/command_table.h"
#include "compute/registers.h"
#include "view/session.h"

#include <cstdint>

namespace rpn {

// How a prompt ended.
enum class PromptEnd : std::uint8_t {
    operand, // the operand was read: the command runs on it
    left,    // Backspace: nothing changes
    exit,    // Esc: the program ends
    stopped, // the keys ended, or the report listener stopped the run: it stops where it is
};

struct PromptResult {
    PromptEnd end;
    CommandOperand operand; // for PromptEnd::operand
};

// Shows the command's prompt on the X line and reads its operand; the command must take one.
PromptResult read_operand(Session& session, const Command& command);

} // namespace rpn
