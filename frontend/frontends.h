#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/frontend.h"

namespace kavrin {

// A front end from the table, and, once it has opened, which row of the
// table it is: the one asked for, or, when that one could not start, the
// one that took the game over.
struct Chosen {
    std::unique_ptr<Frontend> frontend;
    std::function<std::string_view()> opened;
};

// The front end named (--frontend, KAVRIN_FRONTEND); when the name is empty,
// the first of the window, the terminal and plain text that can run here,
// each of them giving way to the next when it cannot start. No front end
// when this build does not know the name; `error` then says why, and which
// names it knows.
// What it says is in `language`.
Chosen make_frontend(std::string_view name, std::string& error, std::string_view language = "en");

// Every front end's name, in the order the automatic choice tries them.
std::vector<std::string_view> frontend_names();

}  // namespace kavrin
