// A fresh session on a scripted device, with the calculator's state as it is when the program
// starts.
#pragma once

#include "model/calc_state.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/session.h"

#include <gtest/gtest.h>

namespace rpn::testing {

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        start_session(device);
        calc = CalcState{};
    }

    ScriptedDevice device;
};

} // namespace rpn::testing
