/*
 * Moves the process into an installed game folder when it was started somewhere that is not one
 * itself. The folder is worked out from the program's own path, counts only if the driver file is
 * in it, and becomes the current directory as the last step. From then on relative paths resolve
 * there.
 */
#include "screen/game_folder.h"

#include <system_error>

#include "base/words.h"
#include "screen/driver.h"

namespace kavrin {

namespace fs = std::filesystem;

fs::path program_file() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

bool is_game_folder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / driver_file_name, ec);
}

std::optional<fs::path> installed_game_folder(const fs::path& current, const fs::path& program,
                                              std::string_view folder_from_program) {
    if (is_game_folder(current) || folder_from_program.empty()) return std::nullopt;
    // For a program /opt/bin/x and "../share/x", parent_path() gives /opt/bin and the result is
    // /opt/share/x. The ".." is folded as text, without asking the disk.
    const fs::path installed = (program.parent_path() / folder_from_program).lexically_normal();
    if (!is_game_folder(installed)) return std::nullopt;
    return installed;
}

std::optional<std::string> enter_installed_game_folder(std::string_view folder_from_program,
                                                       std::string_view language) {
    // The real file, so that a symbolic link to the command (from a games
    // folder, say) still finds the folder beside the installed program.
    const fs::path program = program_file();
    if (program.empty()) return std::nullopt;
    std::error_code ec;
    const std::optional<fs::path> folder = installed_game_folder(".", program, folder_from_program);
    if (!folder) return std::nullopt;
    fs::current_path(*folder, ec);
    if (ec)
        return words(language, "cannot enter the game folder {1}: {2}", {folder->string(), error_words(language, ec)});
    return std::nullopt;
}

}  // namespace kavrin
