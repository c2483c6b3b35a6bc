#include "frontend/parts/announcer.h"

#include <algorithm>

#include "base/utf8.h"
#include "screen/cp852.h"

namespace kavrin {

namespace {

constexpr int window_pixel_rows = TextGrid::window_rows * 16;

// Box drawing, blocks and shades: pictures, not words.
constexpr bool picture(char32_t u) { return u >= 0x2500 && u <= 0x259F; }

// The letters and digits of code page 852: ASCII's and the Latin letters
// with their marks (without the multiplication and division signs).
constexpr bool word_character(char32_t u) {
    if (u < 0x80) return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    return u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7;
}

void add_line(std::string& out, std::string_view line) {
    if (!out.empty()) out += '\n';
    out += line;
}

}  // namespace

std::string with_numbers(std::string_view format, std::initializer_list<int> numbers) {
    std::string out;
    const int* next = numbers.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::optional<std::string> Announcer::readable(std::string_view cp852) {
    std::string out;
    bool words = false;
    char32_t last = ' ';
    for (char c : cp852) {
        char32_t u = cp852_to_unicode(static_cast<unsigned char>(c));
        if (picture(u) || u == '\t') u = ' ';
        if (word_character(u)) {
            words = true;
        } else if (u == last) {
            continue;  // a run of one character that is not a word's reads as one
        }
        if (u == ' ' && out.empty()) continue;
        append_utf8(out, u);
        last = u;
    }
    if (!words) return std::nullopt;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void Announcer::shown(const Screen& screen) {
    now_ = screen.text;
    now_drawn_.clear();
    for (std::size_t i = 0; i < screen.drawn.size(); ++i) {
        const DrawnText& d = screen.drawn[i];
        // A clrscr covers what was drawn in its window.
        if (i >= screen.drawn_before_clrscr || d.y >= window_pixel_rows) now_drawn_.push_back(d);
    }
}

void Announcer::cleared() {
    if (paused_) {
        const std::string seen = news(Next::key);
        if (!seen.empty()) add_line(seen_, seen);
    }
    cleared_ = true;
}

void Announcer::chart_drawn(const ChartHistory& chart) {
    const int day = chart.days;
    chart_ = Chart{chart,
                   ChartHistory::at(chart.food, day),
                   ChartHistory::at(chart.ore, day),
                   ChartHistory::at(chart.miners, day),
                   false,
                   day};
}

// Whether row `r` of the screen reads, in its first `columns` columns, as
// row `then` did at the last call (a row below the screen reads as blank).
bool Announcer::same_row(int r, int then, int columns) const {
    for (int c = 0; c < columns; ++c) {
        const unsigned char was = then < TextGrid::rows ? told_.at(c, then).byte : ' ';
        if (now_.at(c, r).byte != was) return false;
    }
    return true;
}

// How many rows the console scrolled since the last call, as far as the
// rows tell: the shift under which most rows that are not blank stand where
// they stood before; none when no shift beats standing still.
int Announcer::scroll() const {
    const auto blank = [this](int r) {
        for (int c = 0; c < TextGrid::columns; ++c)
            if (now_.at(c, r).byte != ' ') return false;
        return true;
    };
    int best = 0;
    int best_matches = -1;
    for (int shift = 0; shift < TextGrid::rows; ++shift) {
        int matches = 0;
        for (int r = 0; r + shift < TextGrid::rows; ++r)
            if (!blank(r) && same_row(r, r + shift, TextGrid::columns)) ++matches;
        if (matches > best_matches) {
            best = shift;
            best_matches = matches;
        }
    }
    return best;
}

std::string Announcer::news(Next next) {
    if (cleared_) {
        // What the clear covered is gone: every row of the window is new.
        told_.clear_rows(0, TextGrid::window_rows, colour::black);
        told_drawn_.clear();
        typed_row_ = -1;
        cleared_ = false;
    }
    const int shift = scroll();
    const int typed_row = typed_row_ - shift;
    std::string out;
    // A text that runs on past the last column goes on at the start of the
    // next row: such rows, when both are new, are told as the one line they
    // are.
    std::string running;
    const auto tell_running = [&] {
        if (std::optional<std::string> line = readable(running)) add_line(out, *line);
        running.clear();
    };
    for (int r = 0; r < TextGrid::rows; ++r) {
        std::string row = now_.row_text(r);
        if (r == typed_row && same_row(r, r + shift, typed_column_)) {
            // The prompt stands as it was told: what follows it was typed.
            // The player knows what they typed; a recording's answer is news.
            tell_running();
            if (typed_is_news_) running = row.substr(static_cast<std::size_t>(typed_column_));
            if (same_row(r, r + shift, TextGrid::columns)) running.clear();
            tell_running();
            continue;
        }
        if (same_row(r, r + shift, TextGrid::columns)) {
            tell_running();
            continue;
        }
        const bool runs_on = row.back() != ' ';
        if (!runs_on) row.erase(row.find_last_not_of(' ') + 1);
        running += row;
        if (!runs_on) tell_running();
    }
    tell_running();
    const bool telling_chart = chart_ && !chart_->told;
    for (const DrawnText& d : now_drawn_) {
        if (telling_chart) break;  // the chart's line tells what its legend names
        if (std::find(told_drawn_.begin(), told_drawn_.end(), d) != told_drawn_.end()) continue;
        if (std::optional<std::string> line = readable(d.text)) add_line(out, *line);
    }
    if (telling_chart) {
        chart_->told = true;
        const std::string line =
            with_numbers(chart_->history.words.line, {chart_->history.days, chart_->food, chart_->ore, chart_->miners});
        add_line(out, cp852_to_utf8(line));
    }
    told_ = now_;
    told_drawn_ = now_drawn_;
    typed_row_ = next == Next::key ? -1 : now_.cursor_row;
    typed_column_ = now_.cursor_column;
    typed_is_news_ = next == Next::replayed_line;
    paused_ = false;
    if (!seen_.empty()) {
        if (!out.empty()) seen_ += '\n';
        out = std::move(seen_) + out;
        seen_.clear();
    }
    return out;
}

std::optional<std::string> Announcer::history() {
    if (!chart_) return std::nullopt;
    Chart& c = *chart_;
    const ChartHistory& h = c.history;
    if (h.days < 1) return std::nullopt;  // a day number that wrapped has no history
    if (c.next_last < 1) c.next_last = h.days;
    const int last = c.next_last;
    const int first = std::max(1, last - history_days + 1);
    c.next_last = first - 1;

    // Columns as wide as their heads or their widest number, two blanks apart.
    struct Column {
        std::string_view head;
        const std::span<const Int16>* values;  // none for the day's own column
        std::size_t width = 0;
    };
    Column columns[] = {{h.words.day, nullptr},
                        {h.words.food, &h.food},
                        {h.words.ore, &h.ore},
                        {h.words.miners, &h.miners}};
    const auto cell = [](const Column& col, int day) {
        return std::to_string(col.values == nullptr ? day : ChartHistory::at(*col.values, day));
    };
    for (Column& col : columns) {
        col.width = col.head.size();
        for (int d = first; d <= last; ++d) col.width = std::max(col.width, cell(col, d).size());
    }
    std::string table = with_numbers(h.words.title, {first, last});
    const auto row = [&](auto text_of) {
        std::string line;
        for (const Column& col : columns) {
            const std::string text = text_of(col);
            if (!line.empty()) line += "  ";
            line += text;
            if (&col != &columns[std::size(columns) - 1]) line.append(col.width - text.size(), ' ');
        }
        table += '\n';
        table += line;
    };
    row([](const Column& col) { return std::string(col.head); });
    for (int d = first; d <= last; ++d) row([&](const Column& col) { return cell(col, d); });
    return cp852_to_utf8(table);
}

}  // namespace kavrin
