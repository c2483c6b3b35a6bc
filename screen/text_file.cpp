#include "screen/text_file.h"

namespace kavrin {

std::optional<TextFile> TextFile::open(const std::filesystem::path& path) {
    FilePtr f = open_game_file(path);
    if (!f) return std::nullopt;
    return TextFile(std::move(f));
}

int TextFile::getc() {
    while (!ended_) {
        const int c = std::fgetc(file_.get());
        if (c == EOF || c == 26) {
            ended_ = true;  // a read error ends the file like its last byte
            break;
        }
        if (c != '\r') return c;
    }
    return end;
}

}  // namespace kavrin
