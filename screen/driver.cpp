/*
 * Checks a small text file that serves as the graphics driver and puts start codes into words.
 * load_driver() reads the file in chunks, then wants the magic on its first line and the mode on a
 * later one. It returns 0 or the code of the failure, which start_code_message() can turn into
 * text. driver_file_contents() builds those two lines.
 */
#include "screen/driver.h"

#include <cerrno>
#include <cstdio>

#include "screen/game_file.h"
#include "screen/start_code.h"

namespace kavrin {

namespace {
constexpr std::string_view magic = "KAVRIN-BGI 1";
constexpr std::string_view vga_mode = "mode 2 640 480 16";

constexpr int file_not_found = static_cast<int>(StartCode::driver_not_found);
constexpr int invalid_driver = static_cast<int>(StartCode::invalid_driver);
constexpr int io_error = static_cast<int>(StartCode::io_error);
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
    // Cleared so that a failed open which sets no errno is not judged by an older error.
    errno = 0;
    const FilePtr f = open_game_file(file);
    if (!f) return errno == ENOENT || errno == ENOTDIR ? file_not_found : io_error;

    std::string bytes;
    char buffer[4096];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        bytes.append(buffer, n);
        // Checked after each chunk, so reading stops within one chunk past the limit.
        if (bytes.size() > driver_file_limit) return invalid_driver;
        // A short read means the end or an error; ferror() below tells them apart.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(f.get())) return io_error;
    if (bytes.empty()) return invalid_driver;

    // Lines end at '\n' (the last may lack one). Split by hand: a string
    // stream would set up the whole locale machinery for two comparisons,
    // which the browser build pays for in size and at every start.
    std::string_view rest = bytes;
    const auto next_line = [&rest] {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // Without a '\n' the rest becomes empty, which ends the loop below.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        return line;
    };
    if (next_line() != magic) return invalid_driver;
    // Other lines are skipped, so the mode may stand anywhere after the first line.
    while (!rest.empty())
        if (next_line() == vga_mode) return 0;
    return invalid_driver;
}

}  // namespace kavrin

namespace kavrin {

std::string start_code_message(int code) {
    const std::string file(driver_file_name);
    switch (static_cast<StartCode>(code)) {
    case StartCode::ok: return "No error";
    case StartCode::hardware_not_detected: return "Graphics hardware not detected";
    case StartCode::driver_not_found: return "Device driver file not found (" + file + ")";
    case StartCode::invalid_driver: return "Invalid device driver file (" + file + ")";
    case StartCode::no_memory: return "Not enough memory to load driver";
    case StartCode::io_error: return "Graphics I/O error";
    }
    // Codes outside the cases above keep their number in the message.
    return "Graphics error (" + std::to_string(code) + ")";
}

}  // namespace kavrin
