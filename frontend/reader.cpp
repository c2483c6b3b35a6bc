#include "frontend/reader.h"

#include <cstdio>

namespace kavrin {

bool ReaderFrontend::transcript(std::string_view cp852) {
    if (cp852.find('\f') != std::string_view::npos) announcer_.cleared();
    announcer_.written();
    return true;
}

bool ReaderFrontend::show(const Screen& screen) {
    announcer_.shown(screen);
    return true;
}

bool ReaderFrontend::tell(const std::string& lines) { return lines.empty() || write(lines + '\n'); }

bool ReaderFrontend::key() {
    if (!tell(announcer_.news(Announcer::Next::key))) return false;
    for (;;) {
        const int c = read_key();
        if (c == EOF) return false;
        // Any key goes on, as at every key wait; at the chart's, H is the
        // reader's own and asks for the history.
        if (!announcer_.chart_waiting() || (c != 'h' && c != 'H')) return true;
        if (const std::optional<std::string> table = announcer_.history(); table && !tell(*table)) return false;
    }
}

std::optional<std::string> ReaderFrontend::line(LineEcho& echo) {
    if (!tell(announcer_.news(Announcer::Next::line))) return std::nullopt;
    // The terminal echoes the line as it is typed; the screen gets it too,
    // and Enter, as in a window, so that what the game writes next starts
    // on a row of its own and the typed number is no news.
    std::optional<std::string> typed = PlainFrontend::line(echo);
    if (typed) {
        for (char c : *typed)
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) echo.echo(static_cast<unsigned char>(c));
        echo.end_line();
    }
    return typed;
}

}  // namespace kavrin
