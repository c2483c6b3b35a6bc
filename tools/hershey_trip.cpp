// Writes the stroked triplex font "TRIP.CHR" from the Hershey Roman Triplex
// glyphs (rowmant.jhf of the Debian package hershey-fonts-data):
//
//   hershey_trip <rowmant.jhf> <TRIP.CHR>
//
// The source holds ASCII 32 to 126 in order. The Czech letters of code page
// 852 are composed here from those glyphs and accents made of the font's own
// strokes, so that they share its pen and its weight:
//   acute   the left wedge of "v", mirrored so that it rises to the right;
//   caron   "v" without its serifs, made small;
//   ring    "o", made small;
//   ď, ť    the apostrophe "'" beside the ascender, as Czech writes them;
//   í       "i" without its dot, with the acute in its place.
// Accents over small letters sit above the x-height, over capitals above the
// cap height and a little flatter.
//
// File format (all integers little-endian; u8/u16 unsigned, i16 signed):
//
//   header
//     magic     8 bytes  "KAVTRIP" followed by the format version, byte 1
//     count     u16      number of glyph records, 1 to 256
//     units     u8       file units per design unit of the source font (4)
//     ascent    u16      height of the capitals above the baseline, file units
//     descent   u16      depth of the descenders below the baseline, file units
//   then `count` glyph records, each
//     code      u8       the code page 852 byte it draws; no byte twice
//     advance   u16      how far the pen moves on, file units
//     strokes   u8       number of pen strokes
//     then per stroke
//       points  u8       number of points, 1 to 255 (one point is a dot)
//       points times: x i16, y i16 - x rightwards from the pen position, y
//                downwards from the baseline, both in file units
//   and nothing after the last record.
//
// A stroke is drawn as lines from each point to the next with the pen down.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "screen/cp852.h"
#include "screen/stroke_font.h"

namespace {

struct Point {
    double x, y;  // design units: x from the glyph's centre, y down from the baseline
};
using Stroke = std::vector<Point>;

struct Glyph {
    double left = 0, right = 0;  // the advance box, from the glyph's centre
    std::vector<Stroke> strokes;
};

// An accent: its strokes and the size it is drawn at over a small letter,
// in design units.
struct Accent {
    std::vector<Stroke> strokes;
    double width = 0, height = 0;
    bool flatter_on_capitals = true;
};

struct Box {
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    double centre() const { return (left + right) / 2; }
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "hershey_trip: %s\n", message.c_str());
    std::exit(1);
}

Box box_of(const std::vector<Stroke>& strokes) {
    Box b;
    for (const Stroke& s : strokes)
        for (const Point& p : s) {
            b.left = std::min(b.left, p.x);
            b.right = std::max(b.right, p.x);
            b.top = std::min(b.top, p.y);
            b.bottom = std::max(b.bottom, p.y);
        }
    if (b.left > b.right) fail("an empty glyph has no box");
    return b;
}

// The Hershey ".jhf" format: per glyph a line of a 5-column number, a
// 3-column count of coordinate pairs, then the pairs as letters offset from
// "R": first the left and right margins, then the points, " R" lifting the
// pen. Long glyphs may go on over the following lines.
std::vector<Glyph> read_jhf(const char* path) {
    std::ifstream in(path);
    if (!in) fail(std::string("cannot read ") + path + " (Debian package hershey-fonts-data)");
    std::vector<Glyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.size() < 10) fail(std::string(path) + ": short glyph line");
        const int pairs = std::stoi(line.substr(5, 3));
        std::string data = line.substr(8);
        std::string more;
        while (static_cast<int>(data.size()) < 2 * pairs && std::getline(in, more)) {
            while (!more.empty() && more.back() == '\r') more.pop_back();
            data += more;
        }
        if (static_cast<int>(data.size()) != 2 * pairs) fail(std::string(path) + ": glyph data of the wrong length");
        Glyph g;
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        g.strokes.emplace_back();
        for (std::size_t k = 2; k + 1 < data.size(); k += 2) {
            if (data[k] == ' ' && data[k + 1] == 'R') {
                g.strokes.emplace_back();
                continue;
            }
            g.strokes.back().push_back({static_cast<double>(data[k] - 'R'), static_cast<double>(data[k + 1] - 'R')});
        }
        std::erase_if(g.strokes, [](const Stroke& s) { return s.empty(); });
        // The triplex "J" comes with both margins at the same place, so it
        // would take no room and the next letter would run into it. A glyph
        // whose margins do not hold its strokes gets its box from its ink,
        // two units of room on each side, as the other letters have.
        if (!g.strokes.empty()) {
            const Box ink = box_of(g.strokes);
            if (ink.left < g.left || ink.right > g.right) {
                g.left = std::min(g.left, ink.left - 2);
                g.right = std::max(g.right, ink.right + 2);
            }
        }
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

std::vector<Stroke> transformed(std::vector<Stroke> strokes, const std::function<Point(Point)>& f) {
    for (Stroke& s : strokes)
        for (Point& p : s) p = f(p);
    return strokes;
}

// Moves and scales strokes so that their box is centred on x = cx and has
// its bottom at y = bottom, `width` and `height` design units large.
std::vector<Stroke> fitted(const std::vector<Stroke>& strokes, double cx, double bottom, double width, double height) {
    const Box b = box_of(strokes);
    const double sx = width / (b.right - b.left);
    const double sy = height / (b.bottom - b.top);
    return transformed(strokes, [&](Point p) {
        return Point{cx + (p.x - b.centre()) * sx, bottom - (b.bottom - p.y) * sy};
    });
}

class Font {
public:
    explicit Font(std::vector<Glyph> ascii) : ascii_(std::move(ascii)) {
        if (ascii_.size() < 95) fail("the triplex font holds fewer than the 95 ASCII glyphs");
        ascii_.resize(95);
        // Metrics from the letters themselves: the baseline is the foot of
        // "H", the cap height its top, the x-height the top of "x".
        const double baseline = box_of(at('H').strokes).bottom;
        for (Glyph& g : ascii_) g.strokes = transformed(g.strokes, [&](Point p) { return Point{p.x, p.y - baseline}; });
        cap_top_ = box_of(at('H').strokes).top;
        x_top_ = box_of(at('x').strokes).top;
        descent_ = box_of(at('p').strokes).bottom;
        make_accents();
    }

    const Glyph& at(char c) const { return ascii_[static_cast<std::size_t>(c - ' ')]; }
    double cap_top() const { return cap_top_; }
    double descent() const { return descent_; }

    // The Czech letters, each from its base letter and accent.
    std::map<char32_t, Glyph> czech() const {
        std::map<char32_t, Glyph> out;
        const auto add = [&](char32_t cp, char base, const Accent& accent) {
            out[cp] = with_accent(at(base), accent, is_capital(base));
        };
        for (auto [cp, base] : {std::pair{U'á', 'a'},
                                {U'é', 'e'},
                                {U'ó', 'o'},
                                {U'ú', 'u'},
                                {U'ý', 'y'},
                                {U'Á', 'A'},
                                {U'É', 'E'},
                                {U'Í', 'I'},
                                {U'Ó', 'O'},
                                {U'Ú', 'U'},
                                {U'Ý', 'Y'}})
            add(cp, base, acute_);
        for (auto [cp, base] : {std::pair{U'č', 'c'},
                                {U'ě', 'e'},
                                {U'ň', 'n'},
                                {U'ř', 'r'},
                                {U'š', 's'},
                                {U'ž', 'z'},
                                {U'Č', 'C'},
                                {U'Ď', 'D'},
                                {U'Ě', 'E'},
                                {U'Ň', 'N'},
                                {U'Ř', 'R'},
                                {U'Š', 'S'},
                                {U'Ť', 'T'},
                                {U'Ž', 'Z'}})
            add(cp, base, caron_);
        add(U'ů', 'u', ring_);
        add(U'Ů', 'U', ring_);
        out[U'í'] = with_accent(dotless_i(), acute_, false);
        out[U'ď'] = with_apostrophe(at('d'));
        out[U'ť'] = with_apostrophe(at('t'));
        return out;
    }

private:
    static bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }

    void make_accents() {
        // The strokes of "v" that run down from the x-height over at least
        // half of it: the thick left wedge and the thin right arm, not the
        // serifs.
        const double half = -x_top_ / 2;
        std::vector<Stroke> arms, wedge;
        for (const Stroke& s : at('v').strokes) {
            const Box b = box_of({s});
            if (b.bottom - b.top < half) continue;
            arms.push_back(s);
            if (s.front().x < 0 && s.front().y == x_top_) wedge.push_back(s);
        }
        if (wedge.size() < 2 || arms.size() <= wedge.size()) fail("\"v\" does not have the expected arms");
        acute_ = {transformed(wedge, [](Point p) { return Point{-p.x, p.y}; }), 5, 6};
        caron_ = {arms, 7, 5};
        ring_ = {at('o').strokes, 5.5, 5.5, false};
        apostrophe_ = at('\'').strokes;
    }

    Glyph with_accent(const Glyph& base, const Accent& accent, bool capital) const {
        constexpr double gap = 3;         // between the letter's top and the accent
        constexpr double flatter = 0.75;  // capitals' accents, so the line grows less
        const Box b = box_of(base.strokes);
        const double height = capital && accent.flatter_on_capitals ? accent.height * flatter : accent.height;
        const double top = capital ? cap_top_ : x_top_;
        Glyph g = base;
        for (Stroke& s : fitted(accent.strokes, b.centre(), top - gap, accent.width, height)) g.strokes.push_back(s);
        return g;
    }

    // "i" without the dot: every stroke that lies wholly above the x-height.
    Glyph dotless_i() const {
        Glyph g = at('i');
        const auto before = g.strokes.size();
        std::erase_if(g.strokes, [&](const Stroke& s) { return box_of({s}).bottom < x_top_; });
        if (g.strokes.size() == before) fail("\"i\" has no dot to take away");
        return g;
    }

    // The apostrophe just right of the ascender, its top level with the
    // ascender's top; the letter grows wider if it must.
    Glyph with_apostrophe(const Glyph& base) const {
        constexpr double gap = 1.5;
        constexpr double scale = 0.8;
        std::vector<Stroke> upper;  // the ascender's points, one by one
        for (const Stroke& s : base.strokes)
            for (const Point& p : s)
                if (p.y < x_top_) upper.push_back({p});
        const Box stem = box_of(upper);
        const Box a = box_of(apostrophe_);
        Glyph g = base;
        for (Stroke s : apostrophe_) {
            for (Point& p : s) p = Point{stem.right + gap + (p.x - a.left) * scale, stem.top + (p.y - a.top) * scale};
            g.strokes.push_back(s);
        }
        const double right = box_of(g.strokes).right + 1;
        g.right = std::max(g.right, right);
        return g;
    }

    std::vector<Glyph> ascii_;
    double cap_top_ = 0, x_top_ = 0, descent_ = 0;
    Accent acute_, caron_, ring_;
    std::vector<Stroke> apostrophe_;
};

class Writer {
public:
    void u8(int v) {
        if (v < 0 || v > 0xFF) fail("a value does not fit a byte");
        bytes_.push_back(static_cast<char>(v));
    }
    void u16(int v) {
        if (v < 0 || v > 0xFFFF) fail("a value does not fit 16 bits");
        bytes_.push_back(static_cast<char>(v & 0xFF));
        bytes_.push_back(static_cast<char>(v >> 8));
    }
    void i16(int v) {
        if (v < -0x8000 || v > 0x7FFF) fail("a coordinate does not fit 16 bits");
        u16(v & 0xFFFF);
    }
    void text(std::string_view s) { bytes_ += s; }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

int units(double design) { return static_cast<int>(std::lround(design * kavrin::stroke_font_units)); }

void write_glyph(Writer& w, unsigned char code, const Glyph& g) {
    w.u8(code);
    w.u16(units(g.right - g.left));
    w.u8(static_cast<int>(g.strokes.size()));
    for (const Stroke& s : g.strokes) {
        w.u8(static_cast<int>(s.size()));
        for (const Point& p : s) {
            w.i16(units(p.x - g.left));
            w.i16(units(p.y));
        }
    }
}

int byte_of(char32_t cp) {
    if (const std::optional<unsigned char> b = kavrin::unicode_to_cp852(cp)) return *b;
    fail("a Czech letter is missing from code page 852");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hershey_trip <rowmant.jhf> <TRIP.CHR>\n");
        return 2;
    }
    const Font font(read_jhf(argv[1]));
    const std::map<char32_t, Glyph> czech = font.czech();

    Writer w;
    w.text(kavrin::stroke_font_magic);
    w.u16(95 + static_cast<int>(czech.size()));
    w.u8(kavrin::stroke_font_units);
    w.u16(units(-font.cap_top()));
    w.u16(units(font.descent()));
    for (int c = ' '; c <= '~'; ++c) write_glyph(w, static_cast<unsigned char>(c), font.at(static_cast<char>(c)));
    for (const auto& [cp, g] : czech) write_glyph(w, static_cast<unsigned char>(byte_of(cp)), g);

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << w.bytes();
    out.close();
    if (!out) fail(std::string("cannot write ") + argv[2]);
    return 0;
}
