#include "game/vtipy.h"

#include "game/jazyky.h"
#include "game/texty.h"

namespace kavrin {

namespace {

constexpr int konec_vtipu = '!';

std::uint64_t count_jokes(TextFile& file) {
    std::uint64_t jokes = 0;
    for (int c = file.getc(); c != TextFile::end; c = file.getc())
        if (c == konec_vtipu) ++jokes;
    return jokes;
}

// Reads up to and including the next "!", or to the end.
void skip_joke(TextFile& file) {
    int znak = 0;
    do znak = file.getc();
    while (znak != konec_vtipu && znak != TextFile::end);
}

}  // namespace

std::uint64_t joke_to_tell(Int16 drn, std::uint64_t jokes) {
    // drn - 1 lies in -32769 .. 32766; below zero it counts back from the end.
    const std::int64_t before = std::int64_t{drn.value()} - 1;
    if (before >= 0) return static_cast<std::uint64_t>(before) % jokes + 1;
    const std::uint64_t back = static_cast<std::uint64_t>(-before) % jokes;
    return (jokes - back) % jokes + 1;
}

void tell_joke(Spolecnost& s, Platform& io) {
    io.printf(tr(io, texty::vtip_uvod));
    // The file is read twice, never held: once to count the jokes, so that
    // the tellings start over after the last one, and once to tell.
    if (std::optional<TextFile> counted = open_in_language(io, texty::joke_file)) {
        const std::uint64_t jokes = count_jokes(*counted);
        std::optional<TextFile> fr = open_in_language(io, texty::joke_file);
        if (jokes > 0 && fr) {
            // The joke's number may lie beyond what the game's 16-bit `i`
            // can count, so the skipping counts in full; `i` ends as usual.
            const std::uint64_t n = joke_to_tell(s.drn, jokes);
            for (std::uint64_t skipped = 1; skipped < n; ++skipped) skip_joke(*fr);
            s.i = Int16::wrap(static_cast<std::int64_t>(n));
            for (int znak = fr->getc(); znak != konec_vtipu && znak != TextFile::end; znak = fr->getc())
                io.putc(static_cast<unsigned char>(znak));
        }
    }
    s.drn += 1;
    io.getch();
}

}  // namespace kavrin
