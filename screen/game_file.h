#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

namespace kavrin {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens one of the game's files for reading in binary. They are regular
// files: anything else in their place (a FIFO, a device, a socket, a folder)
// counts as missing, so that it can neither block the open nor feed the game
// bytes without end. What was opened is checked, and the open never waits.
// Null when there is no regular file; errno then says why (ENOENT for a file
// that is there but not regular).
FilePtr open_game_file(const std::filesystem::path& path);

}  // namespace kavrin
