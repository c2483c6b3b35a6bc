/*
 * Turns the 640 x 480 screen into sixel images for a terminal and finds out whether and how large
 * the terminal can show them. The probe separates the terminal's answers from typed keys, one
 * character at a time, and collects them in a record. The layout step turns that record and the
 * window size into a cell size, a picture size and a position. The screen object is built from the
 * layout; each update compares the new frame with the one it kept, rescales the changed strips and
 * hands them to the encoder, which appends the bytes to one string for the caller to write.
 */
#include "frontend/parts/sixel.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cstring>

#include "screen/palette.h"

namespace kavrin {

std::optional<TerminalGraphics> parse_terminal_graphics(std::string_view value) {
    if (value == "sixel") return TerminalGraphics::sixel;
    if (value == "cells") return TerminalGraphics::cells;
    return std::nullopt;
}

// ---- The terminal's answers --------------------------------------------------------

namespace {

constexpr char32_t escape = 0x1B;
// Longer than any answer asked for; what grows past it is no answer.
constexpr std::size_t longest_answer = 48;

// The numbers of a CSI sequence's parameters, between `from` and its final
// character; a missing number is 0.
std::vector<int> parameters(const std::u32string& s, std::size_t from) {
    // Starts with one 0 so that even an empty list gives one number: "4;;7" becomes 4, 0, 7. The
    // digits need no check here because feed lets only digits and semicolons reach this part of a
    // sequence.
    std::vector<int> out{0};
    for (std::size_t i = from; i + 1 < s.size(); ++i) {
        if (s[i] == U';') {
            out.push_back(0);
        } else {
            int& n = out.back();
            // Digits past the sixth are dropped, so a number stays at or below 999999 and cannot
            // overflow an int.
            if (n < 100000) n = n * 10 + static_cast<int>(s[i] - U'0');
        }
    }
    return out;
}

}  // namespace

GraphicsProbe::GraphicsProbe(bool sixel_asked) : sixel_asked_(sixel_asked) {}

// Counts what is ready to send without changing any state, so done() can ask it too. After the
// first round the second falls due only once the attributes have come back and listed sixel; a
// terminal that does not list it gets no more questions.
int GraphicsProbe::questions_due() const {
    if (asked_ == 0) return 1;
    // The second round follows the first's answer, or goes at once when asked for.
    if (asked_ == 1 && !sixel_asked_ && answered_ == 1 && answers_.sixel) return 1;
    return 0;
}

std::string GraphicsProbe::questions() {
    if (questions_due() == 0) return {};
    const bool first = asked_ == 0;
    ++asked_;
    if (first && sixel_asked_) {
        // Both rounds are counted as sent and the first as answered, giving asked_ 2 and answered_
        // 1. The single attributes reply at the end of the size questions then brings answered_ to
        // 2 and done() holds.
        ++asked_;  // one round stands for both
        ++answered_;
        return std::string(sixel_questions);
    }
    return std::string(first ? first_questions : sixel_questions);
}

// Takes a complete sequence and records what it says. On false nothing has been recorded, and feed
// hands the characters back as keys.
bool GraphicsProbe::take(const std::u32string& s) {
    // ESC [ ? ... c, ESC [ ? ... S, ESC [ 6 ; ... t
    if (s.size() < 4 || s[1] != U'[') return false;
    const char32_t final = s.back();
    const bool private_marker = s[2] == U'?';
    const std::vector<int> p = parameters(s, private_marker ? 3 : 2);
    if (private_marker && final == U'c') {
        answers_.attributes = true;
        // The first number is the terminal's class, not a feature, so the search starts after it:
        // ESC [ ? 62 ; 4 ; 22 c gives 62, 4, 22 and the 4 at index 1 means sixel.
        for (std::size_t i = 1; i < p.size(); ++i)
            if (p[i] == 4) answers_.sixel = true;
        // Only the attributes reply closes a round. The size replies below leave the count alone,
        // so a terminal that ignores those questions still finishes the round.
        ++answered_;
        return true;
    }
    if (private_marker && final == U'S') {
        // The reply holds item, status, value, and status 0 means success: ESC [ ? 1 ; 0 ; 256 S
        // sets 256 registers. On any other status the field stays 0, that is, not known.
        if (p.size() >= 3 && p[0] == 1 && p[1] == 0) answers_.registers = p[2];
        if (p.size() >= 4 && p[0] == 2) {
            // The current size is asked before the largest, and answers come in turn.
            const bool current = !area_answered_;
            // Set even when the status reports a failure; otherwise the second reply would be
            // taken for the current size instead of the largest.
            area_answered_ = true;
            if (p[1] == 0) {
                (current ? answers_.area_width : answers_.max_width) = p[2];
                (current ? answers_.area_height : answers_.max_height) = p[3];
            }
        }
        return true;
    }
    if (!private_marker && final == U't' && p.size() >= 3 && p[0] == 6) {
        // The height comes before the width in this reply: ESC [ 6 ; 16 ; 8 t is a cell 8 wide and
        // 16 high.
        answers_.cell_height = p[1];
        answers_.cell_width = p[2];
        return true;
    }
    return false;
}

// Holds characters back from an escape on, for as long as they could still be an answer. A lone
// Esc key therefore stays in held_ until another character arrives or the caller takes it out with
// give_up().
std::u32string GraphicsProbe::feed(char32_t c) {
    if (held_.empty()) {
        if (c == escape) {
            held_ = c;
            return {};
        }
        return std::u32string(1, c);
    }
    if (c == escape) {  // what was held is keys; a new sequence may begin
        std::u32string out = give_up();
        held_ = c;
        return out;
    }
    held_ += c;
    const std::size_t n = held_.size();
    // The shape is tested by position: '[' second, '?' only third, digits and semicolons from the
    // third on. An arrow key, ESC [ A, fails at its third character and comes back whole, in
    // order.
    const bool fits =
        (n == 2 && c == U'[') || (n == 3 && c == U'?') || (n >= 3 && ((c >= U'0' && c <= U'9') || c == U';'));
    if (fits && n < longest_answer) return {};
    const bool final = n >= 4 && (c == U'c' || c == U'S' || c == U't');
    if (final && take(held_)) {
        held_.clear();
        return {};
    }
    return give_up();
}

std::u32string GraphicsProbe::give_up() {
    std::u32string out;
    out.swap(held_);
    return out;
}

// ---- Where the picture goes --------------------------------------------------------

std::optional<SixelLayout> sixel_layout(int columns, int rows, const GraphicsAnswers& answers, int pixel_width,
                                        int pixel_height) {
    // The last terminal row is kept free, so a single row leaves no room. Both counts are also
    // divisors below.
    if (columns <= 0 || rows <= 1) return std::nullopt;
    SixelLayout l;
    // The cell: as the terminal says, else the window's pixels over its cells
    // (which may include a border of a few pixels, less than a cell).
    if (answers.cell_width > 0 && answers.cell_height > 0) {
        l.cell_width = answers.cell_width;
        l.cell_height = answers.cell_height;
    } else if (pixel_width > 0 && pixel_height > 0) {
        // The whole division drops a small border: 644 pixels over 80 columns still gives 8.
        l.cell_width = pixel_width / columns;
        l.cell_height = pixel_height / rows;
    } else if (answers.area_width > 0 && answers.area_height > 0) {
        l.cell_width = answers.area_width / columns;
        l.cell_height = answers.area_height / rows;
    }
    // Also catches the case where no source gave a size and the divisions that came out as 0. The
    // cell size is a divisor from here on.
    if (l.cell_width <= 0 || l.cell_height <= 0 || l.cell_width > 1000 || l.cell_height > 1000) return std::nullopt;

    int room_width = columns * l.cell_width;
    const int room_height = (rows - 1) * l.cell_height;
    // Only the width is limited here. A limit on the height does not shrink the picture, because
    // update() can stack several images but does not put them side by side.
    if (answers.max_width > 0) room_width = std::min(room_width, answers.max_width);
    // With 160 x 62 cells of 8 x 16 the room is 1280 x 976, the scale is 2 and the picture 1280 x
    // 960. With 80 x 25 such cells the room is 640 x 384, the scale is 0, and the smooth branch
    // gives 512 x 384.
    const int scale = std::min(room_width / Framebuffer::width, room_height / Framebuffer::height);
    if (scale >= 1) {
        l.width = Framebuffer::width * scale;
        l.height = Framebuffer::height * scale;
    } else {
        l.width = std::min(room_width, room_height * Framebuffer::width / Framebuffer::height);
        l.height = l.width * Framebuffer::height / Framebuffer::width;
        l.smooth = true;
        if (l.width < Framebuffer::width / 2 || l.height < Framebuffer::height / 2) return std::nullopt;
    }
    // Centred, then rounded down to a whole cell, since an image starts where the cursor stands:
    // 512 pixels in a room of 640 with cells 8 wide start at column 8.
    l.left = (columns * l.cell_width - l.width) / 2 / l.cell_width;
    l.top = ((rows - 1) * l.cell_height - l.height) / 2 / l.cell_height;
    l.max_height = answers.max_height;
    if (answers.registers > 0) l.registers = answers.registers;
    return l;
}

// ---- The encoder -------------------------------------------------------------------

namespace {

void append_number(std::string& out, int n) {
    char buffer[12];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, r.ptr);
}

// A run of one sixel character, as the shortest of its two forms.
void append_run(std::string& out, char sixel, int count) {
    // From four on the counted form is shorter: "!4~" takes three bytes instead of four, while
    // "!3~" would save nothing.
    if (count >= 4) {
        out += '!';
        append_number(out, count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// Sixel colours are given in percent, rounded to the nearest: 170 becomes 67 and 255 becomes 100.
int percent(std::uint32_t channel) { return static_cast<int>((channel * 100 + 127) / 255); }

}  // namespace

// Appends to `out` without clearing it, so that update() can join several images. The pixels are
// row after row without padding, and each value needs an entry in `registers` to get its colour
// defined.
void encode_sixel(const std::uint8_t* pixels, int width, int height, const std::vector<std::uint32_t>& registers,
                  std::string& out) {
    // The 1 in the second place leaves unpainted pixels as they are, and the numbers after the
    // quote give square pixels and the size of the image.
    out += "\x1bP0;1;0q\"1;1;";
    append_number(out, width);
    out += ';';
    append_number(out, height);

    std::bitset<256> used;
    used.set(0);  // black, with which every band begins
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) used.set(pixels[i]);
    for (std::size_t r = 0; r < 256 && r < registers.size(); ++r) {
        // Registers the image does not use are not defined, which keeps small strips short.
        if (!used.test(r)) continue;
        const std::uint32_t rgb = registers[r];
        out += '#';
        append_number(out, static_cast<int>(r));
        out += ";2;";
        append_number(out, percent(rgb >> 16 & 0xFF));
        out += ';';
        append_number(out, percent(rgb >> 8 & 0xFF));
        out += ';';
        append_number(out, percent(rgb & 0xFF));
    }

    const auto w = static_cast<std::size_t>(width);
    for (int top = 0; top < height; top += 6) {
        const int band_rows = std::min(6, height - top);
        const std::uint8_t* band = pixels + static_cast<std::size_t>(top) * w;
        if (top > 0) out += '-';
        // The whole band black first, then each colour over it: black costs a
        // few bytes instead of the complement of everything else.
        out += "#0";
        // Each character carries six pixels, the top one in the lowest bit, added to 63. A full
        // band gives 126, '~'; a last band of four rows gives 63 + 15 = 78, 'N', so nothing is
        // painted below the picture.
        append_run(out, static_cast<char>(63 + (1 << band_rows) - 1), width);
        std::bitset<256> present;
        for (std::size_t i = 0; i < static_cast<std::size_t>(band_rows) * w; ++i) present.set(band[i]);
        present.reset(0);
        for (std::size_t c = 1; c < 256; ++c) {
            if (!present.test(c)) continue;
            // '$' goes back to the left edge of the same band, so the colours are laid over one
            // another; '-' above moves on to the next band.
            out += "$#";
            append_number(out, static_cast<int>(c));
            char run = 0;
            int run_length = 0;
            int blanks = 0;  // '?' not yet written: trailing ones never are
            for (std::size_t x = 0; x < w; ++x) {
                unsigned bits = 0;
                for (int y = 0; y < band_rows; ++y)
                    if (band[static_cast<std::size_t>(y) * w + x] == c) bits |= 1u << y;
                if (bits == 0) {
                    ++blanks;
                    continue;
                }
                if (blanks > 0) {
                    if (run_length > 0) append_run(out, run, run_length);
                    run = '?';
                    run_length = blanks;
                    blanks = 0;
                }
                const char sixel = static_cast<char>(63 + bits);
                if (sixel == run) {
                    ++run_length;
                } else {
                    if (run_length > 0) append_run(out, run, run_length);
                    run = sixel;
                    run_length = 1;
                }
            }
            if (run_length > 0) append_run(out, run, run_length);
        }
    }
    out += "\x1b\\";
}

// ---- The screen as pictures ----------------------------------------------------------

namespace {

constexpr int blend_levels = 8;                           // eighths of a colour over black
// 15 colours at 7 levels make 105 blends, 121 registers with the palette, which fits the one byte
// a pixel has.
constexpr int blend_registers = 15 * (blend_levels - 1);  // for each colour but black
constexpr int all_registers = 16 + blend_registers;

std::uint32_t rgb_of(const Rgb& c) {
    return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// Mixes a colour with black in eighths, rounded to the nearest: a channel of 255 at level 1 gives
// (255 + 4) / 8 = 32.
std::uint32_t blend_rgb(int colour, int level) {
    const Rgb& c = palette[static_cast<std::size_t>(colour)];
    auto part = [&](std::uint8_t v) {
        return static_cast<std::uint32_t>((v * level + blend_levels / 2) / blend_levels);
    };
    return part(c.r) << 16 | part(c.g) << 8 | part(c.b);
}

// Compares by the sum of the squared channel differences. On a tie the lower colour number stays.
int nearest_palette(std::uint32_t rgb) {
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t p = rgb_of(palette[static_cast<std::size_t>(i)]);
        long d = 0;
        for (int shift : {16, 8, 0}) {
            const long delta = static_cast<long>(rgb >> shift & 0xFF) - static_cast<long>(p >> shift & 0xFF);
            d += delta * delta;
        }
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace

// Builds the tables that later updates only read. The layout must have a positive width and
// height, as sixel_layout returns it, because both are divisors here.
SixelScreen::SixelScreen(const SixelLayout& layout)
    : layout_(layout),
      source_(static_cast<std::size_t>(Framebuffer::width) * Framebuffer::height),
      picture_(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height)) {
    // The palette comes first and in order, so a colour number is also its register number and
    // unblended pixels need no translation.
    for (const Rgb& c : palette) registers_.push_back(rgb_of(c));
    if (layout_.smooth) {
        const bool own_registers = layout_.registers >= all_registers;
        for (int c = 1; c < 16; ++c) {
            for (int level = 1; level < blend_levels; ++level) {
                const std::uint32_t rgb = blend_rgb(c, level);
                if (own_registers) registers_.push_back(rgb);
                // The order of the two loops fixes the index, (colour - 1) * 7 + level - 1, which
                // scale_rows relies on. Colour 3 at level 5 is entry 18: register 34 when blends
                // have registers of their own, else the nearest palette colour.
                blend_to_register_.push_back(static_cast<std::uint8_t>(
                    own_registers ? registers_.size() - 1 : static_cast<std::size_t>(nearest_palette(rgb))));
            }
        }
    }
    const int w = layout_.width;
    const int h = layout_.height;
    // The extra entry at the end is the full source width, so picture column x covers the source
    // from entry x up to entry x + 1. At 512 wide, column 3 covers source columns 3 and 4.
    for (int x = 0; x <= w; ++x) source_x_.push_back(x * Framebuffer::width / w);
    for (int y = 0; y <= h; ++y) source_y_.push_back(y * Framebuffer::height / h);
}

void SixelScreen::scale_rows(int y0, int y1) {
    const auto w = static_cast<std::size_t>(layout_.width);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* out = picture_.data() + static_cast<std::size_t>(y) * w;
        const int sy0 = source_y_[static_cast<std::size_t>(y)];
        if (!layout_.smooth) {
            const std::uint8_t* in = source_.data() + static_cast<std::size_t>(sy0) * Framebuffer::width;
            for (std::size_t x = 0; x < w; ++x) out[x] = in[source_x_[x]];
            continue;
        }
        // At least one source row, so that the area divided by below is never 0.
        const int sy1 = std::max(source_y_[static_cast<std::size_t>(y) + 1], sy0 + 1);
        for (std::size_t x = 0; x < w; ++x) {
            const int sx0 = source_x_[x];
            const int sx1 = std::max(source_x_[x + 1], sx0 + 1);
            std::array<std::uint8_t, 16> count{};
            int lit = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const std::uint8_t c =
                        source_[static_cast<std::size_t>(sy) * Framebuffer::width + static_cast<std::size_t>(sx)] &
                        0x0F;
                    if (c != colour::black) {
                        ++count[c];
                        ++lit;
                    }
                }
            if (lit == 0) {
                out[x] = colour::black;
                continue;
            }
            // The most frequent colour other than black gives the hue, the lower number on a tie.
            // Black counts only towards the brightness, so thin lines on black grow dim instead of
            // vanishing.
            std::size_t colour = 1;
            for (std::size_t c = 2; c < 16; ++c)
                if (count[c] > count[colour]) colour = c;
            const int area = (sy1 - sy0) * (sx1 - sx0);
            // The lit share in eighths, rounded: one lit pixel of four gives (8 + 2) / 4 = 2, and
            // four of four give 8, the plain colour.
            const int level = (lit * blend_levels + area / 2) / area;
            if (level >= blend_levels) {
                out[x] = static_cast<std::uint8_t>(colour);
            } else if (level <= 0) {
                out[x] = colour::black;
            } else {
                out[x] = blend_to_register_[(colour - 1) * (blend_levels - 1) + static_cast<std::size_t>(level - 1)];
            }
        }
    }
}

std::string SixelScreen::update(const Framebuffer& fb, std::optional<Cursor> cursor, bool all) {
    // The screen as the picture shows it: the framebuffer with the cursor.
    std::vector<std::uint8_t> next(fb.data(), fb.data() + source_.size());
    // The underline is drawn into the copy before the comparison, so a moved cursor marks its old
    // and its new rows as changed by itself. A cursor outside the grid is not drawn.
    if (cursor && cursor->column >= 0 && cursor->column < TextGrid::columns && cursor->row >= 0 &&
        cursor->row < TextGrid::rows) {
        constexpr int cell_width = Framebuffer::width / TextGrid::columns;
        constexpr int cell_height = Framebuffer::height / TextGrid::rows;
        for (int y = cursor->row * cell_height + cell_height - 2; y < (cursor->row + 1) * cell_height; ++y)
            std::memset(next.data() + static_cast<std::size_t>(y) * Framebuffer::width + cursor->column * cell_width,
                        colour::light_grey, cell_width);
    }
    // Which source rows changed, counted up to each row.
    std::vector<int> changed_before(Framebuffer::height + 1, 0);
    for (int y = 0; y < Framebuffer::height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * Framebuffer::width;
        const bool changed =
            all || !sent_ || std::memcmp(next.data() + at, source_.data() + at, Framebuffer::width) != 0;
        // A running count lets a range of rows be tested by comparing two entries: if only rows 10
        // and 11 changed, entry 8 is 0 and entry 12 is 2.
        changed_before[static_cast<std::size_t>(y) + 1] =
            changed_before[static_cast<std::size_t>(y)] + (changed ? 1 : 0);
    }
    // Must follow the comparison, which needs the old frame, and precede scale_rows, which reads
    // the new one from source_.
    source_.swap(next);
    sent_ = true;

    const int ch = layout_.cell_height;
    const int h = layout_.height;
    auto dirty = [&](int row) {
        const int y0 = row * ch;
        // The picture may end partway down its last terminal row.
        const int y1 = std::min((row + 1) * ch, h);
        const int sy0 = source_y_[static_cast<std::size_t>(y0)];
        const int sy1 = std::max(source_y_[static_cast<std::size_t>(y1)], sy0 + 1);
        return changed_before[static_cast<std::size_t>(std::min(sy1, Framebuffer::height))] !=
               changed_before[static_cast<std::size_t>(sy0)];
    };
    // The most terminal rows one image may cover.
    const int most_rows = layout_.max_height >= ch ? layout_.max_height / ch : layout_.rows();

    std::string out;
    const auto w = static_cast<std::size_t>(layout_.width);
    for (int row = 0; row < layout_.rows();) {
        if (!dirty(row)) {
            ++row;
            continue;
        }
        // Neighbouring changed rows share one image, up to the limit. With cells 16 high and a
        // limit of 100 pixels that is 6 rows, so nine changed rows go out as six and three.
        int end = row + 1;
        while (end < layout_.rows() && end - row < most_rows && dirty(end)) ++end;
        const int y0 = row * ch;
        const int y1 = std::min(end * ch, h);
        scale_rows(y0, y1);
        out += "\x1b[";
        // The layout counts cells from 0, the cursor move from 1.
        append_number(out, layout_.top + row + 1);
        out += ';';
        append_number(out, layout_.left + 1);
        out += 'H';
        encode_sixel(picture_.data() + static_cast<std::size_t>(y0) * w, layout_.width, y1 - y0, registers_, out);
        row = end;
    }
    return out;
}

}  // namespace kavrin
