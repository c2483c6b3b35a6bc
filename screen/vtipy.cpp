#include "screen/vtipy.h"

#include "game/texty.h"

namespace kavrin {

namespace {

constexpr int konec_vtipu = '!';

int count_jokes(TextFile& file) {
    int jokes = 0;
    for (int c = file.getc(); c != TextFile::end; c = file.getc())
        if (c == konec_vtipu) ++jokes;
    return jokes;
}

}  // namespace

void tell_joke(Spolecnost& s, Platform& io) {
    io.printf(texty::vtip_uvod);
    // The file is read twice, never held: once to count the jokes, so that
    // the tellings start over after the last one, and once to tell.
    if (std::optional<TextFile> counted = io.fopen(texty::joke_file)) {
        const int jokes = count_jokes(*counted);
        std::optional<TextFile> fr = io.fopen(texty::joke_file);
        if (jokes > 0 && fr) {
            const int n = ((s.drn.value() - 1) % jokes + jokes) % jokes + 1;
            int znak = 0;
            for (s.i = 1; s.i < n; s.i += 1)
                do znak = fr->getc();
                while (znak != konec_vtipu && znak != TextFile::end);
            for (znak = fr->getc(); znak != konec_vtipu && znak != TextFile::end; znak = fr->getc())
                io.putc(static_cast<unsigned char>(znak));
        }
    }
    s.drn += 1;
    io.getch();
}

}  // namespace kavrin
