// Plays a game in a front end of its own that answers every prompt, and
// writes two of its screens as PNG, for the software centres' listing of the
// game:
//
//   make_screenshot <game folder> <day.png> <chart.png>
//
// day.png is the last day's screen just before its chart, chart.png the
// history chart of that day. The clock is the tool's own, so the pictures are
// the same at every build.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/parts/png.h"
#include "game/hra.h"
#include "game/texty.h"
#include "screen/frontend.h"
#include "screen/platform.h"

namespace {

constexpr int days = 40;       // long enough for the chart to show a history
constexpr int hiring_day = 3;  // and the last day: miners, with a joke
constexpr std::int64_t first_second = 1000;

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Answers each prompt by what the screen last asked: sells some ore, feeds
// the miners, hires on a few days and invests nothing else. The clock moves
// on by one second at every reading, so that the days differ.
class Player final : public kavrin::Frontend {
public:
    std::optional<kavrin::Screen> day;    // the last wait before the last chart
    std::optional<kavrin::Screen> chart;  // the last chart

    bool transcript(std::string_view cp852) override {
        asked_ += cp852;
        if (asked_.size() > 4096) asked_.erase(0, asked_.size() - 1024);
        return true;
    }
    bool show(const kavrin::Screen& screen) override {
        if (ends_with(asked_, std::string(kavrin::texty::legenda_hornici) + "\n")) {
            ++charts_;
            if (charts_ == days) chart = screen;
        } else if (charts_ == days - 1) {
            day = screen;
        }
        return true;
    }
    bool key() override { return charts_ < days; }  // the game ends at the last chart
    std::optional<std::string> line(kavrin::LineEcho& echo) override {
        const std::string answer = answer_to(asked_);
        for (char c : answer) echo.echo(static_cast<unsigned char>(c));
        echo.end_line();
        asked_.clear();
        return answer;
    }
    bool sleep(int) override { return true; }
    std::int64_t seconds() override { return second_++; }

private:
    std::string answer_to(std::string_view asked) const {
        using namespace kavrin::texty;
        const int today = charts_ + 1;
        if (ends_with(asked, prodej)) return "25";
        if (ends_with(asked, kolik_jidla)) return "15";
        if (ends_with(asked, menu_konec)) return today == hiring_day || today == days ? "1" : "0";
        if (ends_with(asked, kolik_horniku)) return "2";
        return "0";  // the food trader's offer, machines, bribes
    }

    std::string asked_;
    int charts_ = 0;
    std::int64_t second_ = first_second;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_screenshot GAME_FOLDER DAY.png CHART.png\n");
        return 2;
    }
    Player player;
    kavrin::Platform io(player, argv[1]);
    kavrin::play(io);
    if (!player.day || !player.chart) {
        std::fprintf(stderr, "make_screenshot: the game in %s did not reach the chart of day %d\n", argv[1], days);
        return 1;
    }
    std::string error;
    for (const auto& [screen, path] : {std::pair{&*player.day, argv[2]}, std::pair{&*player.chart, argv[3]}}) {
        if (!kavrin::write_png(screen->pixels, path, &error)) {
            std::fprintf(stderr, "make_screenshot: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
