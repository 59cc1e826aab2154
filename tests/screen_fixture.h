// A fresh console on a scripted device, with the calculator's state and the screen's globals
// as they are when the program starts.
#pragma once

#include "model/calc_state.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/window.h"

#include <gtest/gtest.h>

namespace rpn::testing {

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        attach_console(device);
        calc = CalcState{};
        reset_window_settings();
    }

    ScriptedDevice device;
};

} // namespace rpn::testing
