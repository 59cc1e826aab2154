// The one comparison of two calculator states for every test.
#pragma once

#include "model/calc_state.h"

#include <gtest/gtest.h>

namespace rpn::testing {

// Every field of the state, doubles by their bit pattern (NaN payloads and the sign of zero
// count); the failure names each field that differs. The fields are named by a structured
// binding, so a field added to CalcState does not compile here until it is compared too.
::testing::AssertionResult same_state(const CalcState& expected, const CalcState& actual);

// EXPECT_TRUE(same_state(expected, actual)).
void expect_same_state(const CalcState& expected, const CalcState& actual);

} // namespace rpn::testing
