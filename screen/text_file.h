#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

namespace kavrin {

// A file read in text mode, byte by byte: carriage returns are dropped and a
// byte 26 ends the file, as on the machines the game's files come from.
class TextFile {
public:
    static constexpr int end = -1;
    static std::optional<TextFile> open(const std::filesystem::path& path);

    int getc();  // 0 to 255, or `end`

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    explicit TextFile(std::FILE* f) : file_(f) {}
    std::unique_ptr<std::FILE, Closer> file_;
    bool ended_ = false;
};

}  // namespace kavrin
