/*
 * Key events become a queue of presses, and presses become an edited line. Between calls, text_
 * remembers where the next text event belongs: key_down() points it at the press just queued,
 * take() redirects it when the queue runs empty, and key_up() and press() make later text a press
 * of its own.
 */
#include "frontend/parts/input.h"

#include "screen/cp852.h"

namespace kavrin {

void KeyQueue::key_down(KeyPress::Kind kind) {
    presses_.push_back(KeyPress{kind, {}});
    text_ = TextGoes::to_last;
}

void KeyQueue::key_up() { text_ = TextGoes::own_press; }

void KeyQueue::text(std::string_view utf8) {
    switch (text_) {
    case TextGoes::to_last: presses_.back().text += utf8_to_cp852(utf8); break;
    case TextGoes::nowhere: break;
    case TextGoes::own_press:
        if (!utf8.empty()) presses_.push_back(KeyPress{KeyPress::Kind::other, utf8_to_cp852(utf8)});
        break;
    }
}

void KeyQueue::press(KeyPress::Kind kind, std::string_view utf8) {
    presses_.push_back(KeyPress{kind, utf8_to_cp852(utf8)});
    text_ = TextGoes::own_press;
}

std::optional<KeyPress> KeyQueue::take(bool whole_key) {
    if (presses_.empty()) return std::nullopt;
    KeyPress press = std::move(presses_.front());
    presses_.pop_front();
    // Leaving to_last here keeps back() in text() off an empty deque. After key_down() and
    // take_key(), a text "a" is dropped; after take_text() it is queued as its own press.
    if (presses_.empty() && text_ == TextGoes::to_last) text_ = whole_key ? TextGoes::nowhere : TextGoes::own_press;
    return press;
}

bool KeyQueue::take_watcher_keys() {
    bool stop = false;
    while (std::optional<KeyPress> press = take_key())
        stop = stop || press->kind == KeyPress::Kind::escape || press->text == "q" || press->text == "Q";
    return stop;
}

bool LineEditor::feed(const KeyPress& press, LineEcho& echo) {
    switch (press.kind) {
    case KeyPress::Kind::enter: echo.end_line(); return true;
    case KeyPress::Kind::backspace:
        if (!text_.empty()) {
            text_.pop_back();
            echo.erase();
        }
        return false;
    case KeyPress::Kind::other:
        for (char c : press.text) {
            // Bytes past the limit are neither stored nor echoed, so the echo matches text_.
            if (text_.size() >= max_bytes) break;
            text_ += c;
            echo.echo(static_cast<unsigned char>(c));
        }
        return false;
    case KeyPress::Kind::escape: return false;  // types nothing
    }
    return false;
}

}  // namespace kavrin
