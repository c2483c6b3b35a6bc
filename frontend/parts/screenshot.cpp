#include "frontend/parts/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/words.h"
#include "frontend/parts/png.h"

namespace kavrin {

namespace {

// XDG_PICTURES_DIR from user-dirs.dirs: "$HOME/Pictures" or an absolute
// path in double quotes. Set to $HOME itself, the folder is switched off.
std::optional<std::filesystem::path> xdg_pictures(const Environment& env) {
    const std::string home = environment_value("HOME", env);
    std::string config = environment_value("XDG_CONFIG_HOME", env);
    if (config.empty() || config.front() != '/') {
        if (home.empty()) return std::nullopt;
        config = home + "/.config";
    }
    std::ifstream dirs(std::filesystem::path(config) / "user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::optional<std::filesystem::path> found;
    for (std::string line; std::getline(dirs, line);) {
        if (!line.starts_with(key) || !line.ends_with('"')) continue;
        const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME/") && !home.empty() && value.size() > 6)
            found = std::filesystem::path(home) / value.substr(6);
        else if (value.starts_with('/'))
            found = std::filesystem::path(value);
        else
            found.reset();
    }
    return found;
}

// The folder the game was started from: an installed game runs in a folder
// of its own, which PWD does not follow. The program sets PWD at its start
// from where the system says it is; without it (that folder was gone) there
// is no such folder, and never the game's own.
std::optional<std::filesystem::path> started_in(const Environment& env) {
    std::error_code ec;
    const std::filesystem::path pwd = environment_value("PWD", env);
    if (pwd.is_absolute() && std::filesystem::is_directory(pwd, ec)) return pwd;
    return std::nullopt;
}

constexpr std::string_view no_start_folder = W_("the folder the game was started from is gone");

}  // namespace

std::optional<std::filesystem::path> screenshot_folder(const Environment& env, std::string& error,
                                                       std::string_view language) {
    std::error_code ec;
    const std::string asked = environment_value("KAVRIN_SCREENSHOTS", env);
    if (!asked.empty()) {
        const std::optional<std::filesystem::path> start = started_in(env);
        if (!start && std::filesystem::path(asked).is_relative()) {
            error = asked + ": " + std::string(word(language, no_start_folder));
            return std::nullopt;
        }
        const std::filesystem::path folder = start.value_or("/") / asked;  // an absolute one stays as it is
        std::filesystem::create_directories(folder, ec);
        if (ec || !std::filesystem::is_directory(folder, ec)) {
            error = folder.string() + ": " +
                    error_words(language, ec ? ec : std::make_error_code(std::errc::not_a_directory));
            return std::nullopt;
        }
        return folder;
    }
    if (const std::optional<std::filesystem::path> pictures = xdg_pictures(env))
        if (std::filesystem::is_directory(*pictures, ec)) return *pictures;
    if (std::optional<std::filesystem::path> start = started_in(env)) return start;
    error = word(language, no_start_folder);
    return std::nullopt;
}

std::string screenshot_name(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "kavrin-%Y%m%d-%H%M%S.png", &local);
    return name;
}

std::optional<std::filesystem::path> save_screenshot(const Framebuffer& fb, std::time_t when, const Environment& env,
                                                     std::string& error, std::string_view language) {
    const std::optional<std::filesystem::path> folder = screenshot_folder(env, error, language);
    if (!folder) return std::nullopt;
    const std::string name = screenshot_name(when);
    const std::string stem = name.substr(0, name.size() - 4);
    // A new file each time, made only where no file and no link of that name
    // is: nothing is written over, and a planted link leads nowhere.
    for (int n = 1; n <= 999; ++n) {
        const std::filesystem::path path = *folder / (n == 1 ? name : stem + "-" + std::to_string(n) + ".png");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = path.string() + ": " + error_words(language, errno);
            return std::nullopt;
        }
        std::FILE* file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            ::close(fd);
            ::unlink(path.c_str());
            error = path.string() + ": " + error_words(language, errno);
            return std::nullopt;
        }
        const bool written = write_png(fb, file, &error);
        if (std::fclose(file) != 0 || !written) {
            ::unlink(path.c_str());
            if (written)
                error = path.string() + ": " + error_words(language, errno);
            else
                error = path.string() + ": " + error;
            return std::nullopt;
        }
        return path;
    }
    error = words(language, "too many screenshots named {1}", {name});
    return std::nullopt;
}

}  // namespace kavrin
