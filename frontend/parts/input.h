#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "screen/frontend.h"

namespace kavrin {

// What an interactive front end needs between its keyboard and the game:
// keys queued as they come, and a line edited as it is typed. Nothing here
// knows a windowing library or a terminal.

// One key press as the game sees it: the key, and the text it typed (code page
// 852), if any.
struct KeyPress {
    enum class Kind { other, enter, backspace, escape };
    Kind kind = Kind::other;
    std::string text;
    bool operator==(const KeyPress&) const = default;
};

// The keys pressed but not yet read. A key and the text it types may arrive
// as two events, the text right after its key; they are kept together as one
// press so that a single-key wait takes both and a typed line sees the text
// once. Text that no key announced (an input method's) is a press of its own.
class KeyQueue {
public:
    void key_down(KeyPress::Kind kind);  // a key that is not a modifier
    void key_up();
    void text(std::string_view utf8);
    // A key that brings its text with it, as a terminal delivers it.
    void press(KeyPress::Kind kind, std::string_view utf8 = {});

    bool empty() const { return presses_.empty(); }
    // The oldest press. For a single-key wait the key counts, so text that
    // comes for it after it was taken is dropped; for a line the text counts,
    // so it still comes, as a press of its own.
    std::optional<KeyPress> take_key() { return take(true); }
    std::optional<KeyPress> take_text() { return take(false); }
    // While a recording is watched every press is the watcher's: takes them
    // all, and says whether one was Esc or q, which stop the watching.
    bool take_watcher_keys();

private:
    enum class TextGoes { own_press, to_last, nowhere };
    std::optional<KeyPress> take(bool whole_key);

    std::deque<KeyPress> presses_;
    TextGoes text_ = TextGoes::own_press;
};

// A line being typed: feeds key presses into it, echoing them; true once Enter
// has ended it. Lines are held in 512 bytes, so at most 511 are typed.
class LineEditor {
public:
    static constexpr std::size_t max_bytes = 511;

    bool feed(const KeyPress& press, LineEcho& echo);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace kavrin
