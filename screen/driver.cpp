#include "screen/driver.h"

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "screen/game_file.h"

namespace kavrin {

namespace {
constexpr std::string_view magic = "KAVRIN-BGI 1";
constexpr std::string_view vga_mode = "mode 2 640 480 16";

constexpr int file_not_found = -3;
constexpr int invalid_driver = -4;
constexpr int io_error = -12;
}  // namespace

std::string driver_file_contents() {
    std::string s;
    s += magic;
    s += "\n";
    s += vga_mode;
    s += "\n";
    return s;
}

int load_driver(const std::filesystem::path& file) {
    errno = 0;
    const FilePtr f = open_game_file(file);
    if (!f) return errno == ENOENT || errno == ENOTDIR ? file_not_found : io_error;

    std::string bytes;
    char buffer[4096];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        bytes.append(buffer, n);
        if (bytes.size() > driver_file_limit) return invalid_driver;
        if (n < sizeof buffer) break;
    }
    if (std::ferror(f.get())) return io_error;
    if (bytes.empty()) return invalid_driver;

    std::istringstream lines(bytes);
    std::string line;
    if (!std::getline(lines, line) || line != magic) return invalid_driver;
    while (std::getline(lines, line))
        if (line == vga_mode) return 0;
    return invalid_driver;
}

}  // namespace kavrin
