#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/int16.h"
#include "screen/frontend.h"
#include "screen/number_reader.h"
#include "screen/screen.h"
#include "screen/start_code.h"
#include "screen/stroke_font.h"
#include "screen/text_file.h"

namespace kavrin {

// Thrown to end the program with a status; the entry catches it, leaves
// graphics mode and returns the status. Games in tests end the same way, and
// so does a game whose front end reports the end.
struct ProgramExit {
    int status = 0;
};

// An argument of printf: "%d" takes a game integer, "%s" a text.
class PrintArg {
public:
    PrintArg(Int16 n) : number_(n) {}                             // NOLINT: reads like a printf argument
    PrintArg(std::string_view s) : text_(s), is_text_(true) {}    // NOLINT
    PrintArg(const std::string& s) : text_(s), is_text_(true) {}  // NOLINT
    std::string format() const;

private:
    Int16 number_;
    std::string_view text_;
    bool is_text_ = false;
};

// The console and graphics operations the game is written against. The rules
// call these and nothing else of the machine; a Frontend below shows the
// result and supplies keys, lines and time. Files are looked for in `folder`,
// the game's current directory. `language` is the code of the language the
// game is played in ("cs", the game's own, or one of game/jazyky.h); the
// platform only carries it to the rules.
class Platform : private LineEcho {
public:
    explicit Platform(Frontend& frontend, std::filesystem::path folder = ".", std::string language = "cs");

    // Console.
    void printf(std::string_view format, std::initializer_list<PrintArg> args = {});
    void putc(unsigned char byte);
    void scanf(Int16& into);  // a prompt that receives no number leaves `into` alone
    void getch();
    void textcolor(int c);
    void clrscr();
    void gotoxy(int column, int row);
    void delay(int milliseconds);
    std::optional<TextFile> fopen(std::string_view name) const;
    [[noreturn]] void exit(int status);
    std::int64_t time();  // calendar clock, whole seconds
    // Where the game has come to, told to the front end (Frontend::day_began,
    // Frontend::final_score); nothing is shown.
    void day_began(Int16 day) { frontend_.day_began(day.value()); }
    void final_score(Int16 days, Int16 ore, Int16 score) {
        frontend_.final_score(days.value(), ore.value(), score.value());
    }
    // What the history chart has drawn, told to the front end
    // (Frontend::chart_drawn); nothing is shown.
    void chart_drawn(const ChartHistory& chart) { frontend_.chart_drawn(chart); }

    // Graphics.
    void initgraph(int& gdriver, int& gmode);  // files from the current directory
    int graphresult();
    static std::string grapherrormsg(int code) { return start_code_message(code); }
    int getmaxx() const { return Framebuffer::width - 1; }
    int getmaxy() const { return Framebuffer::height - 1; }
    void settextstyle(int font, int direction, int size);
    void settextjustify(int horizontal, int vertical);
    void outtextxy(int x, int y, std::string_view text);
    void setcolor(int c);
    void moveto(int x, int y);
    void lineto(int x, int y);
    void cleardevice();
    void closegraph();

    const Screen& screen() const { return screen_; }
    const std::string& language() const { return language_; }

private:
    // What is drawn on the pixels, as it is drawn or, while nobody is shown
    // them, kept to be drawn later: only what was drawn since the whole
    // screen was last cleared is ever kept.
    struct Drawing {
        enum class Kind : std::uint8_t { cell, fill_rows, line, scroll, text };
        Kind kind = Kind::cell;
        std::uint8_t colour = 0;
        std::uint8_t byte = 0;  // a cell's character
        // cell: column, row; fill_rows: y0, y1; line: x0, y0, x1, y1;
        // scroll: rows; text: which of screen_.drawn
        std::int16_t a = 0;
        std::int16_t b = 0;
        std::int16_t c = 0;
        std::int16_t d = 0;
    };
    // Every cell the console writes and every line passes here: kept short.
    // (The fields are stored one by one: a whole Drawing copied from the
    // stack would wait for its parts to be written there first.)
    void draw(Drawing::Kind kind, std::uint8_t colour, std::uint8_t byte, std::int16_t a, std::int16_t b = 0,
              std::int16_t c = 0, std::int16_t d = 0) {
        if (Drawing* e = kept_end_) {
            e->kind = kind;
            e->colour = colour;
            e->byte = byte;
            e->a = a;
            e->b = b;
            e->c = c;
            e->d = d;
            kept_end_ = e + 1;
            if (kept_end_ == kept_limit_) spill();
        } else if (pixels_) {
            draw_now({kind, colour, byte, a, b, c, d});
        }
    }
    // A line or a text, whose numbers may not fit what is kept.
    void draw_wide(Drawing::Kind kind, std::uint8_t colour, int a, int b = 0, int c = 0, int d = 0) {
        if (!pixels_) return;
        const auto fits = [](int n) { return static_cast<unsigned>(n) + 32768u <= 65535u; };
        if (fits(a) && fits(b) && fits(c) && fits(d))
            draw(kind, colour, 0, static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                 static_cast<std::int16_t>(c), static_cast<std::int16_t>(d));
        else
            draw_unkept(kind, colour, a, b, c, d);
    }
    void draw_unkept(Drawing::Kind kind, std::uint8_t colour, int a, int b, int c, int d);
    bool keeping() const { return kept_end_ != nullptr; }
    void start_keeping();
    void spill();  // what is kept is drawn, and keeping starts afresh
    void draw_now(const Drawing& d);
    void draw_drawn_text(std::size_t i);  // screen_.drawn[i], and where it landed
    void clear_pixels();                  // the whole screen black
    void draw_kept();
    // Before a wait: whether it is shown, and so whether the pixels must be drawn.
    void before_wait(Frontend::Wait next);

    void write(std::string_view bytes);  // at the cursor, to grid and pixels
    void put_cell(unsigned char byte);
    void next_row();
    void show();
    std::string next_line();
    void tell(std::string_view cp852);                             // to the transcript
    [[noreturn]] void end();                                       // the front end has reported the end
    std::filesystem::path game_file(std::string_view name) const;  // in the game's folder

    void echo(unsigned char byte) override;
    void erase() override;
    void end_line() override;

    Frontend& frontend_;
    std::filesystem::path folder_;
    std::string language_;
    const bool pixels_;
    Screen screen_;
    // While the pixels are kept rather than drawn: what was drawn since the
    // whole screen was last cleared (or since keeping began), in order.
    // Between two clears little is ever drawn; should a screen hold more than
    // there is room for, what is kept is drawn and keeping starts afresh.
    std::unique_ptr<Drawing[]> kept_;
    Drawing* kept_end_ = nullptr;  // null: the pixels are drawn as they come
    Drawing* kept_limit_ = nullptr;
    bool cleared_while_kept_ = false;  // what is kept is drawn on a black screen
    static constexpr std::size_t most_kept = 64 * 1024;
    bool changed_ = true;
    int shown_column_ = -1;  // where the cursor stood when the screen was last shown
    int shown_row_ = -1;
    bool ended_ = false;  // a show() inside a typed line reported the end
    NumberReader reader_;

    std::uint8_t console_colour_ = colour::light_grey;
    static constexpr std::uint8_t text_colour = colour::light_grey;

    bool display_open_ = false;
    int result_ = 0;
    std::uint8_t colour_ = colour::white;
    int x_ = 0;
    int y_ = 0;
    TextStyle text_style_;
    std::optional<StrokeFont> stroke_font_;
    bool stroke_font_tried_ = false;
};

}  // namespace kavrin
