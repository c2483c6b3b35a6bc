#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/frontend.h"

namespace kavrin {

// The front end named by KAVRIN_FRONTEND; when the name is empty, the first
// of the window, the terminal and plain text that can run here, each of
// them giving way to the next when it cannot start. Nothing when this build
// does not know the name; `error` then says why, and which names it knows.
std::unique_ptr<Frontend> make_frontend(std::string_view name, std::string& error);

// Every front end's name, in the order the automatic choice tries them.
std::vector<std::string_view> frontend_names();
// The front end the automatic choice takes here.
std::string_view automatic_frontend();

}  // namespace kavrin
