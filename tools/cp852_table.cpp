// Writes the code page 852 table (byte -> Unicode code point) as C++ source,
// taken from the system's iconv so that no mapping is typed by hand.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main() {
    iconv_t cd = iconv_open("UTF-32LE", "CP852");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "cp852_table: iconv has no CP852: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("// Generated from iconv's CP852 at build time; do not edit.\n");
    std::printf("inline constexpr char32_t kCp852ToUnicode[256] = {\n");
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {0, 0, 0, 0};
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(out);
        std::size_t inleft = 1;
        std::size_t outleft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1)) {
            std::fprintf(stderr, "cp852_table: byte %d has no mapping\n", b);
            return 1;
        }
        const std::uint32_t cp = static_cast<std::uint32_t>(out[0]) | static_cast<std::uint32_t>(out[1]) << 8 |
                                 static_cast<std::uint32_t>(out[2]) << 16 | static_cast<std::uint32_t>(out[3]) << 24;
        std::printf("    0x%04X,%s", static_cast<unsigned>(cp), (b % 8 == 7) ? "\n" : "");
    }
    std::printf("};\n");
    iconv_close(cd);
    return 0;
}
