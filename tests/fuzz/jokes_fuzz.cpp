// The joke teller on any joke file and any counter: the first two bytes are
// the counter drn (little-endian, 16 bits), the rest is VTIPY.TXT. With J
// jokes in the file as text mode reads it, the telling shows joke
// ((drn - 1) mod J) + 1 after the preface, or nothing without a joke, then
// waits for the key; the counter goes up by one, wrapping.
#include <cstdint>
#include <string>

#include "game/spolecnost.h"
#include "game/texty.h"
#include "game/vtipy.h"
#include "screen/platform.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/headless.h"

namespace {

std::string joke(const std::string& file, std::int64_t drn) {
    std::int64_t jokes = 0;
    for (char c : file) jokes += c == '!';
    if (jokes == 0) return "";
    const std::int64_t n = ((drn - 1) % jokes + jokes) % jokes + 1;
    std::size_t start = 0;
    for (std::int64_t k = 1; k < n; ++k) start = file.find('!', start) + 1;
    return file.substr(start, file.find('!', start) - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto drn = static_cast<std::int16_t>(data[0] | data[1] << 8);
    const std::string_view raw = fuzz::bytes(data + 2, size - 2);
    const bool regular = fuzz::place("VTIPY.TXT", raw);

    kavrin::HeadlessFrontend fe("k");
    kavrin::Platform io(fe, fuzz::scratch());
    kavrin::Spolecnost s;
    s.drn = drn;
    kavrin::tell_joke(s, io);

    const std::string expected =
        std::string(kavrin::texty::vtip_uvod) + (regular ? joke(fuzz::text_mode(raw), drn) : "");
    fuzz::check(fe.transcript_cp852() == expected, "joke told at drn " + std::to_string(drn));
    fuzz::check(fe.unread_input() == 0, "the key wait");
    fuzz::check(s.drn == kavrin::Int16(drn + 1), "the counter");
    return 0;
}
