// A stroked font file, and every text of the game drawn with it at sizes 1,
// 3 and 5 wherever the game might draw it. Whatever the strokes, drawing
// ends soon (lines are clipped before they are stepped) and is the same
// wherever it stands: a text drawn somewhere else gives the same pixels,
// moved, on the part of the screen both show, clipping or no clipping.
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "game/texty.h"
#include "screen/stroke_font.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace t = kavrin::texty;
const std::string_view texts[] = {
    t::graphics_error,
    t::press_to_halt,
    t::titul,
    t::vitejte,
    t::oddelovac,
    t::programovani,
    t::testovani,
    t::pozdrav,
    t::adresa,
    t::intro_file,
    t::hlavicka,
    t::den,
    t::penize,
    t::hornici,
    t::level,
    t::sklad,
    t::ceny,
    t::prodej,
    t::zaval,
    t::zlodej,
    t::pokles_ceny,
    t::dar,
    t::prekupnik,
    t::prekupnik_kolik,
    t::prichod,
    t::epidemie,
    t::mas,
    t::vyjde,
    t::kolik_jidla,
    t::odeslo,
    t::menu,
    t::menu_konec,
    t::muzes_horniku,
    t::kolik_horniku,
    t::technologie,
    t::technologie_cara,
    t::tvuj_level,
    t::stroje,
    t::kontakty,
    t::uplatek,
    t::vtip_uvod,
    t::joke_file,
    t::legenda_jidlo,
    t::legenda_suroviny,
    t::legenda_hornici,
    t::vydrzel,
    t::vytezil,
    t::skore,
    t::konec_hry,
};

// The title's, the legend's and the caption's points, and two corners.
constexpr std::array<std::pair<int, int>, 5> points = {{{319, 239}, {300, 200}, {300, 300}, {2, 477}, {637, 3}}};
constexpr int shift_x = -37, shift_y = 23;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<kavrin::StrokeFont> font = kavrin::StrokeFont::parse(fuzz::bytes(data, size));
    if (!font) return 0;
    for (int text_size : {1, 3, 5}) {
        kavrin::Framebuffer here, there;
        std::size_t n = 0;
        for (std::string_view text : texts) {
            const auto [x, y] = points[n % points.size()];
            const auto colour = static_cast<std::uint8_t>(1 + n % 15);
            const kavrin::TextStyle style{.size = text_size,
                                          .horizontal = static_cast<int>(n % 3),
                                          .vertical = static_cast<int>(n / 3 % 3)};
            kavrin::draw_text(here, &*font, x, y, text, colour, style);
            kavrin::draw_text(there, &*font, x + shift_x, y + shift_y, text, colour, style);
            ++n;
        }
        for (int y = 0; y < kavrin::Framebuffer::height; ++y) {
            const int y2 = y + shift_y;
            if (y2 < 0 || y2 >= kavrin::Framebuffer::height) continue;
            for (int x = 0; x < kavrin::Framebuffer::width; ++x) {
                const int x2 = x + shift_x;
                if (x2 < 0 || x2 >= kavrin::Framebuffer::width) continue;
                if (here.at(x, y) != there.at(x2, y2))
                    fuzz::broken("size " + std::to_string(text_size) + ": pixel " + std::to_string(x) + ", " +
                                 std::to_string(y) + " differs when the texts move");
            }
        }
    }
    return 0;
}
