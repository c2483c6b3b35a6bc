#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/frontend.h"

namespace kavrin {

// The front end named by KAVRIN_FRONTEND, or the best one available when the
// name is empty. Nothing when the name is unknown; `error` then says why.
std::unique_ptr<Frontend> make_frontend(std::string_view name, std::string& error);

// Every front end's name, in the order the automatic choice tries them.
std::vector<std::string_view> frontend_names();
// The front end the automatic choice takes here.
std::string_view automatic_frontend();

}  // namespace kavrin
