#pragma once

#include <string>

namespace kavrin {

// What graphics start-up reports: 0 when graphics mode is on, a negative
// code when it could not start, a positive one when the driver reported a
// status of its own.
enum class StartCode : int {
    ok = 0,
    hardware_not_detected = -2,
    driver_not_found = -3,
    invalid_driver = -4,
    no_memory = -5,
    io_error = -12,
};

// The message for a start-up code; codes that end their text in "(" name the
// driver file, or the code itself for a status of the driver's.
std::string start_code_message(int code);

}  // namespace kavrin
