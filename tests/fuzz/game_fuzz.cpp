// A whole game in the headless front end with what the player types and
// what the clock says both fuzzed: the first byte gives how many clock
// readings follow (two bytes each, the last one repeating) and, in its top
// bit, a front end that shows text only; the rest is typed. Whatever comes, the game ends with status 0: lost, quit, or at the
// end of its input, which it then has read to the last byte.
#include <cstdint>
#include <string>
#include <vector>

#include "game/hra.h"
#include "screen/cp852.h"
#include "screen/platform.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::vector<std::int64_t> clock;
    std::size_t at = 1;
    for (int n = data[0] % 16; n > 0 && at + 1 < size; --n, at += 2) clock.push_back(data[at] | data[at + 1] << 8);
    if (clock.empty()) clock.push_back(0);

    kavrin::HeadlessFrontend fe(std::string(fuzz::bytes(data + at, size - at)));
    fe.pixels = (data[0] & 0x80) == 0;
    std::size_t reads = 0;
    fe.clock = [&] { return clock[std::min(reads++, clock.size() - 1)]; };
    kavrin::Platform io(fe, KAVRIN_GAME_DIR);
    const int status = kavrin::play(io);
    fuzz::check(status == 0, "status " + std::to_string(status));

    const std::string& out = fe.transcript_cp852();
    const bool lost = out.ends_with("\fKonec hry!\n");
    const bool quit = out.ends_with("10-Konec hry bez skore.\n");
    fuzz::check(lost || quit || fe.unread_input() == 0, "the game ended with input left");
    fuzz::check(fe.closed(), "graphics mode left");
    return 0;
}
