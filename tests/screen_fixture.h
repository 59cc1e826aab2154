// A fresh session on a scripted device, with the calculator's state as it is when the program
// starts.
#pragma once

#include "console/console.h"
#include "model/calc_state.h"
#include "terminal/scripted_device.h"
#include "view/session.h"

#include <gtest/gtest.h>

namespace rpn::testing {

class ScreenTest : public ::testing::Test {
  protected:
    // A fresh session and state, as at the program's start; the device stays.
    void SetUp() override {
        session = Session(device);
        calc = CalcState{};
    }

    ScriptedDevice device;
    Session session{device};
    Console& console = session.console;
    CalcState calc;
};

} // namespace rpn::testing
