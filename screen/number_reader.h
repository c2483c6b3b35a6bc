#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "base/int16.h"

namespace kavrin {

// Reads decimal numbers from typed lines the way the game's prompts do. The
// line typed last is held, with its line end, so that several numbers on one
// line feed several prompts in turn.
class NumberReader {
public:
    static constexpr std::size_t held_capacity = 512;  // bytes, line end included

    // `next_line` blocks for the next typed line (without its line end). The
    // result is empty when the read met no digit: the prompt keeps its value.
    std::optional<Int16> read(const std::function<std::string()>& next_line);

    // What is still held for the reads to come.
    std::string held() const { return held_.substr(pos_); }

private:
    bool at_end() const { return pos_ >= held_.size(); }
    void hold(std::string line);

    std::string held_;
    std::size_t pos_ = 0;
};

}  // namespace kavrin
