#pragma once

#include <filesystem>
#include <optional>

#include "screen/game_file.h"

namespace kavrin {

// A file read in text mode, byte by byte: carriage returns are dropped and a
// byte 26 ends the file, as on the machines the game's files come from. Only
// a regular file opens (see open_game_file).
class TextFile {
public:
    static constexpr int end = -1;
    static std::optional<TextFile> open(const std::filesystem::path& path);

    int getc();  // 0 to 255, or `end`

private:
    explicit TextFile(FilePtr f) : file_(std::move(f)) {}
    FilePtr file_;
    bool ended_ = false;
};

}  // namespace kavrin
