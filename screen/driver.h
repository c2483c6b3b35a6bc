#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kavrin {

// The graphics driver file that graphics mode starts from. Its format is our
// own: a magic line, then the modes the driver offers.
inline constexpr std::string_view driver_file_name = "EGAVGA.BGI";
inline constexpr std::size_t driver_file_limit = 32767;  // bytes

std::string driver_file_contents();

// 0 when the file offers the 640 x 480, 16-colour mode; otherwise the start-up
// code (screen/start_code.h): missing, unreadable, or invalid when empty, too
// big or not a driver of ours.
int load_driver(const std::filesystem::path& file);

}  // namespace kavrin
