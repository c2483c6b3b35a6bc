// Writes the game's translations as C++ source: for each language, the pairs
// of Czech text and translation, in code page 852, read from the catalogue
// that msgfmt compiled from po/LANGUAGE.po. With --program, the program's
// own words instead (po/program/LANGUAGE.po): English message ids, and the
// pairs in UTF-8, as the program writes them.
//
//   po_catalogue [--program] <output.inc> [CODE=FILE.mo]...
//
// msgfmt has already checked the catalogue and left out what is fuzzy or
// untranslated; what is read here is its compiled form (GNU .mo: a header of
// 32-bit words, then tables of (length, offset) pairs for the message ids and
// their translations). A translation holding a character that code page 852
// lacks stops the build with the message it belongs to.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

#include "cp852_table.inc"

namespace {

struct Entry {
    std::string czech;  // code page 852
    std::string text;
};

struct Failure {
    std::string message;
};

std::optional<unsigned char> cp852_of(char32_t cp) {
    for (int b = 0; b < 256; ++b)
        if (kCp852ToUnicode[b] == cp) return static_cast<unsigned char>(b);
    return std::nullopt;
}

std::string cp852_from_utf8(std::string_view utf8, const std::string& what) {
    std::string out;
    for (std::size_t k = 0; k < utf8.size();) {
        const kavrin::Utf8Char c = kavrin::next_utf8(utf8.substr(k));
        if (!c.valid) throw Failure{what + " is not UTF-8"};
        const char32_t cp = c.code_point;
        const std::optional<unsigned char> byte = cp852_of(cp);
        if (!byte) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
            throw Failure{what + " holds " + code + ", which code page 852 lacks"};
        }
        out += static_cast<char>(*byte);
        k += c.length;
    }
    return out;
}

class MoFile {
public:
    MoFile(std::string bytes, std::string name) : bytes_(std::move(bytes)), name_(std::move(name)) {
        const std::uint32_t magic = word(0);
        if (magic == 0xde120495u) {
            swapped_ = true;
        } else if (magic != 0x950412deu) {
            throw Failure{name_ + " is not a compiled catalogue (.mo)"};
        }
        if ((word(4) >> 16) > 1) throw Failure{name_ + ": unknown revision of the .mo format"};
        count_ = word(8);
        ids_ = word(12);
        texts_ = word(16);
    }

    std::uint32_t count() const { return count_; }
    std::string_view id(std::uint32_t n) const { return string_at(ids_ + 8 * n); }
    std::string_view text(std::uint32_t n) const { return string_at(texts_ + 8 * n); }

private:
    std::uint32_t word(std::uint64_t at) const {
        if (at + 4 > bytes_.size()) throw Failure{name_ + " is cut short"};
        std::uint32_t w = 0;
        for (int k = 0; k < 4; ++k) {
            const auto b =
                static_cast<unsigned char>(bytes_[static_cast<std::size_t>(at) + static_cast<std::size_t>(k)]);
            w |= std::uint32_t{b} << (swapped_ ? 8 * (3 - k) : 8 * k);
        }
        return w;
    }
    std::string_view string_at(std::uint64_t entry) const {
        const std::uint64_t length = word(entry);
        const std::uint64_t offset = word(entry + 4);
        if (offset + length > bytes_.size()) throw Failure{name_ + " is cut short"};
        return std::string_view(bytes_).substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }

    std::string bytes_;
    std::string name_;
    bool swapped_ = false;
    std::uint32_t count_ = 0, ids_ = 0, texts_ = 0;
};

// Any UTF-8 will do for the program's words; broken UTF-8 will not.
void cp852_free_check(std::string_view utf8, const std::string& what) {
    for (std::size_t k = 0; k < utf8.size();) {
        const kavrin::Utf8Char c = kavrin::next_utf8(utf8.substr(k));
        if (!c.valid) throw Failure{what + " is not UTF-8"};
        k += c.length;
    }
}

std::string readable(std::string_view utf8) {
    std::string out;
    for (char c : utf8) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out.size() > 60 ? out.substr(0, 57) + "..." : out;
}

std::vector<Entry> read_catalogue(const std::string& path, bool utf8) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure{"cannot read " + path};
    const MoFile mo(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), path);
    std::vector<Entry> entries;
    for (std::uint32_t n = 0; n < mo.count(); ++n) {
        const std::string_view id = mo.id(n);
        const std::string_view text = mo.text(n);
        if (id.empty()) {  // the header: the catalogue must say how its texts are written
            if (text.find("charset=UTF-8") == std::string_view::npos)
                throw Failure{path + ": the catalogue must be in UTF-8 (Content-Type: text/plain; charset=UTF-8)"};
            continue;
        }
        const std::string what = path + ": \"" + readable(id) + "\"";
        if (id.find('\0') != std::string_view::npos || id.find('\4') != std::string_view::npos)
            throw Failure{what + ": the game's texts have no plural forms or contexts"};
        if (utf8) {
            cp852_free_check(id, what);
            cp852_free_check(text, what + ", translated,");
            entries.push_back({std::string(id), std::string(text)});
        } else {
            entries.push_back({cp852_from_utf8(id, what), cp852_from_utf8(text, what + ", translated,")});
        }
    }
    return entries;
}

std::string literal(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned>(b));
            out += escaped;
        }
    }
    return out + "\"";
}

bool valid_code(std::string_view code) {
    return !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '@' || (c >= '0' && c <= '9');
    });
}

}  // namespace

int main(int argc, char** argv) {
    const bool program = argc > 1 && std::string_view(argv[1]) == "--program";
    if (program) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: po_catalogue [--program] <output.inc> [CODE=FILE.mo]...\n");
        return 2;
    }
    // The language the message ids are in, which has no catalogue.
    const std::string source = program ? "en" : "cs";
    const std::string space = program ? "kavrin::program_words" : "kavrin::catalogues";
    const std::string pair = program ? "Word" : "Translation";
    const std::string language = program ? "WordLanguage" : "Language";
    try {
        std::string out = "// " + std::string(program ? "The program's words" : "The game's translations") +
                          ", made at build time by po_catalogue from po/: do not edit.\n"
                          "namespace " +
                          space + " {\n\n";
        std::vector<std::string> codes;
        for (int a = 2; a < argc; ++a) {
            const std::string arg = argv[a];
            const std::size_t eq = arg.find('=');
            const std::string code = arg.substr(0, eq);
            if (eq == std::string::npos || !valid_code(code) || code == source)
                throw Failure{"not a language and its catalogue: " + arg};
            std::vector<Entry> entries = read_catalogue(arg.substr(eq + 1), program);
            std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.czech < y.czech; });
            out += "inline constexpr " + pair + " texts_" + code + "[] = {\n";
            for (const Entry& e : entries) out += "    {" + literal(e.czech) + ",\n     " + literal(e.text) + "},\n";
            if (entries.empty()) out += "    {\"\", \"\"},\n";  // an array has at least one element
            out += "};\n\n";
            codes.push_back(code);
        }
        out += "inline constexpr " + language + " all[] = {\n    {\"" + source + "\", {}},\n";
        for (const std::string& code : codes) out += "    {\"" + code + "\", texts_" + code + "},\n";
        out += "};\n\n}  // namespace " + space + "\n";

        std::FILE* f = std::fopen(argv[1], "wb");
        if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0)
            throw Failure{std::string("cannot write ") + argv[1]};
    } catch (const Failure& failure) {
        std::fprintf(stderr, "po_catalogue: %s\n", failure.message.c_str());
        return 1;
    }
    return 0;
}
