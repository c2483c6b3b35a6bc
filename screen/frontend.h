#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace kavrin {

// Thrown to end the program with a status; the entry catches it, leaves
// graphics mode and returns the status. Games in tests end the same way, and
// a front end may throw it when its output is gone.
struct ProgramExit {
    int status = 0;
};

// What the console does while the player types a line, so that a front end
// that shows the screen can echo the line where the cursor stands.
class LineEcho {
public:
    virtual void echo(unsigned char byte) = 0;  // show a typed character at the cursor
    virtual void erase() = 0;                  // take the last echoed character back
    virtual void end_line() = 0;               // Enter: cursor to column 1 of the next row
protected:
    ~LineEcho() = default;
};

// A front end supplies only what differs between ways of playing: how the
// screen is shown, where keys and lines come from and how time passes.
// Everything else (the text grid, the pixels, number reading) is shared and
// lives in Platform. A front end that reports the end of input makes the
// program end at once, as if the player had quit.
class Frontend {
public:
    virtual ~Frontend() = default;

    // Graphics mode starts: false when the display cannot be opened.
    virtual bool open() { return true; }
    // Graphics mode ends; the display goes back to what it was.
    virtual void close() {}

    // The console transcript, in code page 852: every text the console writes,
    // "\f" for each clear, "\n" for each cursor move and each drawn text
    // followed by "\n". Echoed input is not part of it.
    virtual void transcript(std::string_view cp852) = 0;

    // The screen changed since it was last shown; called before every wait.
    virtual void show(const Screen& screen) { (void)screen; }

    // Blocks until a key is pressed; nothing when input has ended.
    virtual std::optional<unsigned char> key() = 0;
    // Blocks until a line is typed and returns it without its line end;
    // nothing when input has ended.
    virtual std::optional<std::string> line(LineEcho& echo) = 0;
    // Pauses; keys pressed meanwhile stay queued.
    virtual void sleep(int milliseconds) = 0;
    // Calendar clock: whole seconds since 1 January 1970.
    virtual std::int64_t seconds() = 0;
};

}  // namespace kavrin
