// The graphics driver file: 0 only for our magic line followed, on some later
// line, by the 640 x 480 mode; -4 for an empty, oversized or foreign file;
// -3 for anything in its place that is not a regular file.
#include <cstdint>
#include <string>

#include "screen/driver.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int expected_code(std::string_view file) {
    if (file.empty() || file.size() > kavrin::driver_file_limit) return -4;
    const std::string_view magic = "KAVRIN-BGI 1", vga = "mode 2 640 480 16";
    bool first = true;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        const std::string_view line = file.substr(0, end);
        if (first && line != magic) return -4;
        if (!first && line == vga) return 0;
        first = false;
        file = end == std::string_view::npos ? std::string_view{} : file.substr(end + 1);
    }
    return -4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw = fuzz::bytes(data, size);
    const bool regular = fuzz::place("EGAVGA.BGI", raw);
    const int code = kavrin::load_driver(fuzz::scratch() / "EGAVGA.BGI");
    const int expected = regular ? expected_code(raw) : -3;
    fuzz::check(code == expected, "code " + std::to_string(code) + " instead of " + std::to_string(expected));
    return 0;
}
