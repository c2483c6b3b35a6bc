#pragma once

// What the libFuzzer targets share: a scratch folder of the process's own,
// files written into it, and a way to stop a target on a broken property
// with the input's story on standard error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void broken(const std::string& what) {
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    std::abort();
}
inline void check(bool ok, const std::string& what) {
    if (!ok) broken(what);
}

// Removed when the process ends; several fuzzing jobs each have their own.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kavrin-fuzz-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) broken("no scratch folder");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

// Puts the input in place of the file `name` in the scratch folder and says
// whether that is a regular file. The one-byte inputs "F", "D", "N" and "Z"
// put a FIFO, a folder, /dev/null or /dev/zero there instead.
inline bool place(const std::string& name, std::string_view input) {
    const std::filesystem::path p = scratch() / name;
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
    if (input == "F") {
        check(mkfifo(p.c_str(), 0600) == 0, "mkfifo");
    } else if (input == "D") {
        std::filesystem::create_directory(p);
    } else if (input == "N" || input == "Z") {
        std::filesystem::create_symlink(input == "N" ? "/dev/null" : "/dev/zero", p);
    } else {
        std::ofstream(p, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
        return true;
    }
    return false;
}

// The file as text mode reads it: carriage returns dropped, ended by byte 26.
inline std::string text_mode(std::string_view raw) {
    std::string s;
    for (char c : raw) {
        if (c == '\x1a') break;
        if (c != '\r') s += c;
    }
    return s;
}

}  // namespace fuzz
