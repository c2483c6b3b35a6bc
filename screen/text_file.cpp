#include "screen/text_file.h"

namespace kavrin {

std::optional<TextFile> TextFile::open(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return std::nullopt;
    return TextFile(f);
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
