// The start of the program: the colour scheme, the main window, the state, the command cycle.
#pragma once

#include "compute/report_listener.h"
#include "screen/device.h"

#include <span>
#include <string_view>

namespace rpn {

// Runs the calculator on the device until it ends; arguments are the command-line arguments
// after the program name. The listener, if any, hears of every report. Returns the exit
// status: 0, or 1 when the state could not be kept (state_file_problems says why).
int run_program(Device& device, std::span<const std::string_view> arguments,
                ReportListener* report_listener = nullptr);

} // namespace rpn
