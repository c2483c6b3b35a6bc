/*
 * Carries out the game's console and graphics calls on one Screen, made of a text grid, a list of
 * drawn texts and, if the front end wants them, pixels. Output changes the grid at once, while the
 * matching pixel work is either painted or kept in a buffer in drawing order. Calls that wait go
 * through before_wait(), then show(), then the front end, so kept drawings are painted before a
 * wait that is shown. When the front end reports the end, ProgramExit is thrown and unwinds out of
 * the game.
 */
#include "screen/platform.h"

#include "screen/console_font.h"
#include "screen/driver.h"

namespace kavrin {

namespace {
constexpr int vga_driver = 9;
constexpr int vga_high_mode = 2;
constexpr int window_pixel_rows = TextGrid::window_rows * cell_height;
}  // namespace

std::string PrintArg::format() const {
    if (is_text_) return std::string(text_);
    return std::to_string(number_.value());
}

// pixels_ is declared before screen_ in the class, so it is already set when screen_ chooses its
// framebuffer by it. Reordering the members would break that.
Platform::Platform(Frontend& frontend, std::filesystem::path folder, std::string language)
    : frontend_(frontend),
      folder_(std::move(folder)),
      language_(std::move(language)),
      pixels_(frontend.wants_pixels()),
      screen_{pixels_ ? Framebuffer() : Framebuffer::none(), {}, {}, {}} {
    frontend_.set_language(language_);
}

void Platform::end() { throw ProgramExit{frontend_.end_status()}; }

// The folder and a name of the game's own (never absolute) joined as
// operator/ joins them, by hand: std::filesystem's path parsing is dozens of
// small functions, each compiled at its first call in the browser, while the
// game starts.
std::filesystem::path Platform::game_file(std::string_view name) const {
    std::string path = folder_.native();
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return std::filesystem::path(std::move(path));
}

// May throw, so callers bring the grid and the pixels up to date first and call this last.
void Platform::tell(std::string_view cp852) {
    if (!frontend_.transcript(cp852)) end();
}

// ---- Pixels ----------------------------------------------------------------

// A replay of thousands of days shows nobody the screens it passes: their
// pixels are kept undrawn, and only what stands on the screen when it is
// shown again gets drawn, in the order it was drawn in.
void Platform::before_wait(Frontend::Wait next) {
    if (!pixels_) return;
    // A hidden wait while already keeping changes nothing: drawings go on piling up over many
    // waits until one is shown.
    if (frontend_.shows_wait(next)) {
        if (keeping()) draw_kept();
    } else if (!keeping()) {
        start_keeping();
    }
}

void Platform::start_keeping() {
    // The buffer is allocated at the first hidden wait and reused afterwards. A non-null kept_end_
    // is what marks the keeping state.
    if (!kept_) {
        kept_.reset(new Drawing[most_kept]);
        kept_limit_ = kept_.get() + most_kept;
    }
    kept_end_ = kept_.get();
}

// draw() calls this as soon as the last slot is filled, so kept_end_ always points at a free slot
// when the next drawing comes.
void Platform::spill() {
    draw_kept();
    start_keeping();
}

// Takes lines and texts with a number outside -32768..32767, such as x = 40000, which the 16-bit
// fields of Drawing would cut.
void Platform::draw_unkept(Drawing::Kind kind, std::uint8_t c, int a, int b, int x, int y) {
    if (!pixels_) return;
    // Drawn at once, in its turn: after everything kept.
    const bool was_keeping = keeping();
    if (was_keeping) draw_kept();
    if (kind == Drawing::Kind::line) screen_.pixels.line(a, b, x, y, c);
    if (kind == Drawing::Kind::text) draw_drawn_text(static_cast<std::size_t>(a));
    if (was_keeping) start_keeping();
}

void Platform::clear_pixels() {
    if (!pixels_) return;
    if (keeping()) {
        // Nothing drawn before shows any more.
        kept_end_ = kept_.get();
        // The black fill itself is put off: draw_kept() does it before replaying what was kept
        // since.
        cleared_while_kept_ = true;
        return;
    }
    screen_.pixels.fill_rows(0, Framebuffer::height, colour::black);
}

void Platform::draw_kept() {
    if (cleared_while_kept_) screen_.pixels.fill_rows(0, Framebuffer::height, colour::black);
    cleared_while_kept_ = false;
    for (const Drawing* d = kept_.get(); d != kept_end_; ++d) draw_now(*d);
    // Null ends the keeping state, so a caller that wants to go on keeping must call
    // start_keeping() again, as spill() does.
    kept_end_ = nullptr;
}

void Platform::draw_now(const Drawing& d) {
    Framebuffer& fb = screen_.pixels;
    switch (d.kind) {
    case Drawing::Kind::cell: draw_cell(fb, d.a, d.b, d.byte, d.colour, colour::black); break;
    case Drawing::Kind::fill_rows: fb.fill_rows(d.a, d.b, d.colour); break;
    case Drawing::Kind::line: fb.line(d.a, d.b, d.c, d.d, d.colour); break;
    case Drawing::Kind::scroll: fb.scroll_up(d.a); break;
    case Drawing::Kind::text: draw_drawn_text(static_cast<std::size_t>(d.a)); break;
    }
}

void Platform::draw_drawn_text(std::size_t i) {
    const DrawnText& t = screen_.drawn[i];
    // The pointer is null for any style other than font 1, and also when the font file could not
    // be loaded.
    const StrokeFont* font = t.style.font == 1 && stroke_font_ ? &*stroke_font_ : nullptr;
    screen_.drawn_ink[i] = draw_text(screen_.pixels, font, t.x, t.y, t.text, t.colour, t.style);
}

// ---- Console ---------------------------------------------------------------

void Platform::printf(std::string_view format, std::initializer_list<PrintArg> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // "%d%%" with 7 gives "7%". A "%d" or "%s" with no argument left, an unknown letter or a
        // lone "%" at the end is copied as it stands.
        if (c == '%' && i + 1 < format.size()) {
            const char conversion = format[i + 1];
            if ((conversion == 'd' || conversion == 's') && arg != args.end()) {
                out += (arg++)->format();
                ++i;
                continue;
            }
            if (conversion == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    write(out);
    tell(out);
}

void Platform::putc(unsigned char byte) {
    const char c = static_cast<char>(byte);
    write(std::string_view(&c, 1));
    tell(std::string_view(&c, 1));
}

void Platform::write(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\n') {
            screen_.text.cursor_column = 0;
            next_row();
        } else {
            put_cell(static_cast<unsigned char>(c));
        }
    }
}

void Platform::put_cell(unsigned char byte) {
    TextGrid& grid = screen_.text;
    grid.at(grid.cursor_column, grid.cursor_row) = TextGrid::Cell{byte, text_colour};
    draw(Drawing::Kind::cell, text_colour, byte, static_cast<std::int16_t>(grid.cursor_column),
         static_cast<std::int16_t>(grid.cursor_row));
    changed_ = true;
    // Wrapping happens right after the last column is filled, so the cursor never rests beyond the
    // grid and the next cell write stays in bounds.
    if (++grid.cursor_column == TextGrid::columns) {
        grid.cursor_column = 0;
        next_row();
    }
}

void Platform::next_row() {
    TextGrid& grid = screen_.text;
    if (++grid.cursor_row == TextGrid::rows) {
        // On the last row the cursor stays put and the contents move instead: the grid by a row,
        // the pixels by the height of one cell.
        grid.cursor_row = TextGrid::rows - 1;
        grid.scroll_up();
        draw(Drawing::Kind::scroll, 0, 0, cell_height);
        changed_ = true;
    }
}

void Platform::show() {
    // The cursor counts too: a front end that draws it must see it move.
    const TextGrid& grid = screen_.text;
    if (!changed_ && grid.cursor_column == shown_column_ && grid.cursor_row == shown_row_) return;
    changed_ = false;
    shown_column_ = grid.cursor_column;
    shown_row_ = grid.cursor_row;
    // The end is only noted here, not thrown, because echo() and its kin also call this while the
    // front end is still inside line(). The waiting calls test ended_ afterwards.
    if (!frontend_.show(screen_)) ended_ = true;
}

std::string Platform::next_line() {
    before_wait(Frontend::Wait::line);
    show();
    if (ended_) end();
    std::optional<std::string> line = frontend_.line(*this);
    if (!line || ended_) end();
    return std::move(*line);
}

// A line such as "3 5" answers two calls: the second takes 5 from the held rest without waiting
// for the front end.
void Platform::scanf(Int16& into) {
    if (const std::optional<Int16> n = reader_.read([this] { return next_line(); })) into = *n;
}

void Platform::getch() {
    before_wait(Frontend::Wait::key);
    show();
    if (ended_ || !frontend_.key()) end();
}

// Only the fill in clrscr() uses this colour; written characters keep text_colour. The mask keeps
// the low four bits, so 17 becomes 1.
void Platform::textcolor(int c) { console_colour_ = static_cast<std::uint8_t>(c & 0x0F); }

void Platform::clrscr() {
    screen_.text.clear_rows(0, TextGrid::window_rows, console_colour_);
    draw(Drawing::Kind::fill_rows, console_colour_, 0, 0, window_pixel_rows);
    // Texts drawn earlier stay in the list, and this count tells them from those drawn after the
    // clear. Only cleardevice() empties the list.
    screen_.drawn_before_clrscr = screen_.drawn.size();
    screen_.text.cursor_column = 0;
    screen_.text.cursor_row = 0;
    changed_ = true;
    tell("\f");
}

void Platform::gotoxy(int column, int row) {
    // Positions count from 1 here and from 0 in the grid. One outside the window leaves the cursor
    // alone, yet the transcript still gets its line end.
    if (column >= 1 && column <= TextGrid::columns && row >= 1 && row <= TextGrid::window_rows) {
        screen_.text.cursor_column = column - 1;
        screen_.text.cursor_row = row - 1;
    }
    tell("\n");
}

void Platform::delay(int milliseconds) {
    before_wait(Frontend::Wait::pause);
    show();
    if (ended_ || !frontend_.sleep(milliseconds)) end();
}

std::optional<TextFile> Platform::fopen(std::string_view name) const { return TextFile::open(game_file(name)); }

void Platform::exit(int status) { throw ProgramExit{status}; }

std::int64_t Platform::time() { return frontend_.seconds(); }

void Platform::echo(unsigned char byte) {
    put_cell(byte);
    show();
}

void Platform::erase() {
    TextGrid& grid = screen_.text;
    // At column 0 the cursor steps back to the last column of the row above; in the top left
    // corner there is nothing to erase.
    if (grid.cursor_column > 0) {
        --grid.cursor_column;
    } else if (grid.cursor_row > 0) {
        --grid.cursor_row;
        grid.cursor_column = TextGrid::columns - 1;
    } else {
        return;
    }
    grid.at(grid.cursor_column, grid.cursor_row) = TextGrid::Cell{' ', text_colour};
    draw(Drawing::Kind::cell, text_colour, ' ', static_cast<std::int16_t>(grid.cursor_column),
         static_cast<std::int16_t>(grid.cursor_row));
    changed_ = true;
    show();
}

void Platform::end_line() {
    screen_.text.cursor_column = 0;
    next_row();
    show();
}

// ---- Graphics --------------------------------------------------------------

void Platform::initgraph(int& gdriver, int& gmode) {
    (void)gdriver;  // always detected: the screen is a VGA
    if (!frontend_.open()) {
        result_ = static_cast<int>(StartCode::hardware_not_detected);
        return;
    }
    // Set before the driver is loaded, so that closegraph() still closes the display when loading
    // fails. In that case gdriver and gmode keep their values.
    display_open_ = true;
    result_ = load_driver(game_file(driver_file_name));
    if (result_ != 0) return;
    gdriver = vga_driver;
    gmode = vga_high_mode;
    colour_ = colour::white;
    x_ = 0;
    y_ = 0;
    clear_pixels();
    changed_ = true;
    frontend_.game_started();
}

int Platform::graphresult() {
    const int r = result_;
    // Reading the result clears it, so a second call returns 0 even after a failed initgraph().
    result_ = 0;
    return r;
}

void Platform::settextstyle(int font, int direction, int size) {
    text_style_.font = font;
    text_style_.direction = direction;
    text_style_.size = size;
    // The font is needed only to draw; a front end without pixels never pays
    // for reading it.
    if (font == 1 && pixels_ && !stroke_font_tried_) {
        // Set whatever the outcome, so a font that fails to load is not read again at each call.
        stroke_font_tried_ = true;
        stroke_font_ = StrokeFont::load(game_file(stroke_font_file_name));
    }
}

void Platform::settextjustify(int horizontal, int vertical) {
    text_style_.horizontal = horizontal;
    text_style_.vertical = vertical;
}

void Platform::outtextxy(int x, int y, std::string_view text) {
    // The text and its ink entry share one index and must both exist before drawing, since a kept
    // drawing holds only that index. Colour and style are copied now, so later changes do not
    // affect it.
    screen_.drawn.push_back(DrawnText{x, y, std::string(text), colour_, text_style_});
    screen_.drawn_ink.emplace_back();
    draw_wide(Drawing::Kind::text, 0, static_cast<int>(screen_.drawn.size() - 1));
    changed_ = true;
    std::string line(text);
    line += '\n';
    tell(line);
}

void Platform::setcolor(int c) { colour_ = static_cast<std::uint8_t>(c & 0x0F); }

void Platform::moveto(int x, int y) {
    x_ = x;
    y_ = y;
}

void Platform::lineto(int x, int y) {
    draw_wide(Drawing::Kind::line, colour_, x_, y_, x, y);
    changed_ = true;
    x_ = x;
    y_ = y;
}

void Platform::cleardevice() {
    // Must come before the lists are emptied: it drops kept drawings, which refer to texts by
    // index.
    clear_pixels();
    screen_.text.clear_rows(0, TextGrid::rows, colour::black);
    screen_.drawn.clear();
    screen_.drawn_ink.clear();
    screen_.drawn_before_clrscr = 0;
    x_ = 0;
    y_ = 0;
    changed_ = true;
    tell("\f");
}

void Platform::closegraph() {
    // The screen the game ends on is whole, shown or not.
    if (keeping()) draw_kept();
    // The flag makes a repeated call, or one without an opened display, leave the front end alone.
    if (display_open_) {
        display_open_ = false;
        frontend_.close();
    }
}

}  // namespace kavrin
