#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screen/frontend.h"

namespace kavrin {

// The front end named by KAVRIN_FRONTEND, or the best one available when the
// name is empty. Nothing when the name is unknown; `error` then says why.
std::unique_ptr<Frontend> make_frontend(std::string_view name, std::string& error);

}  // namespace kavrin
