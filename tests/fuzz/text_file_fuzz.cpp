// Text-mode reading: every byte as it stands but carriage returns, up to the
// first byte 26, then the end for good. Files that are not regular never open.
#include <cstdint>
#include <string>

#include "screen/text_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw = fuzz::bytes(data, size);
    const bool regular = fuzz::place("file.txt", raw);
    std::optional<kavrin::TextFile> f = kavrin::TextFile::open(fuzz::scratch() / "file.txt");
    fuzz::check(f.has_value() == regular,
                regular ? "a regular file did not open" : "a file that is not regular opened");
    if (!f) return 0;
    std::string read;
    for (int c = f->getc(); c != kavrin::TextFile::end; c = f->getc()) {
        fuzz::check(c >= 0 && c <= 255, "a byte out of range");
        read += static_cast<char>(c);
    }
    fuzz::check(read == fuzz::text_mode(raw), "bytes read");
    fuzz::check(f->getc() == kavrin::TextFile::end && f->getc() == kavrin::TextFile::end, "the end stays");
    return 0;
}
