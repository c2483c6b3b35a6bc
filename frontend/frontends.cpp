#include "frontend/frontends.h"

#include "frontend/plain.h"

namespace kavrin {

std::unique_ptr<Frontend> make_frontend(std::string_view name, std::string& error) {
    if (name.empty() || name == "plain") return std::make_unique<PlainFrontend>();
    error = "unknown front end \"" + std::string(name) + "\" in KAVRIN_FRONTEND; known: plain";
    return nullptr;
}

}  // namespace kavrin
