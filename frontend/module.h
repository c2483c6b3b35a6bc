#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screen/frontend.h"

// A front end that needs a library of its own (SDL2, ncurses) is built as a
// module that the program opens only when that front end is chosen, so that
// a game in plain text never loads it. The module names its front end with
// one line:
//
//     KAVRIN_FRONTEND_MODULE(kavrin::WindowFrontend)
//
// The entry point is weak so that a test program can link several front
// ends' objects at once; in a module it is the only one.
#define KAVRIN_FRONTEND_MODULE(Type)                                                                   \
    extern "C" __attribute__((visibility("default"), weak)) kavrin::Frontend* kavrin_make_frontend() { \
        return new Type();                                                                             \
    }

namespace kavrin {

// The front end of module `kavrin-NAME.so`, looked for beside the program and
// in the folder it is installed to; nothing when there is no such module or
// it cannot be loaded (its library is missing, say), and then `error` says
// why, in `language`.
std::unique_ptr<Frontend> load_frontend_module(std::string_view name, std::string& error, std::string_view language);

}  // namespace kavrin
