#include "frontend/module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/words.h"
#include "screen/game_folder.h"

#ifndef KAVRIN_MODULE_DIR_FROM_BIN
#define KAVRIN_MODULE_DIR_FROM_BIN "../lib/kavrin"
#endif

namespace kavrin {

std::unique_ptr<Frontend> load_frontend_module(std::string_view name, std::string& error, std::string_view language) {
    const std::string file = "kavrin-" + std::string(name) + ".so";
    const std::filesystem::path folder = program_file().parent_path();
    if (folder.empty()) {
        error = word(language, "the program's own folder is unknown");
        return nullptr;
    }
    // Only the program's own folders are searched, never the library path or
    // the current directory, so that no other file can pass for a module.
    for (const std::filesystem::path& path : {folder / file, folder / KAVRIN_MODULE_DIR_FROM_BIN / file}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // The module stays loaded to the end: its library may have left
        // handlers behind that must not point into unmapped code.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            error = why ? why : words(language, "cannot load {1}", {path.string()});
            return nullptr;
        }
        using Make = Frontend* (*)();
        const auto make = reinterpret_cast<Make>(dlsym(handle, "kavrin_make_frontend"));
        if (make == nullptr) {
            error = words(language, "{1} is not a front end of ours", {path.string()});
            return nullptr;
        }
        return std::unique_ptr<Frontend>(make());
    }
    error = words(language, "{1} is not installed beside the program", {file});
    return nullptr;
}

}  // namespace kavrin
