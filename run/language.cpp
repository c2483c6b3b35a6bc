#include "run/language.h"

#include <algorithm>

namespace kavrin {

std::optional<std::string> choose_language(const char* option, const char* variable,
                                           std::span<const std::string_view> known, std::string& error) {
    const bool from_option = option != nullptr && *option != '\0';
    const char* asked = from_option ? option : variable;
    if (asked == nullptr || *asked == '\0') return std::string("cs");
    if (std::find(known.begin(), known.end(), std::string_view(asked)) != known.end()) return std::string(asked);
    error = std::string("unknown language \"") + asked + "\" (" + (from_option ? "--lang" : "KAVRIN_LANG") +
            "); the languages are ";
    for (std::size_t k = 0; k < known.size(); ++k) {
        if (k > 0) error += ", ";
        error += known[k];
    }
    return std::nullopt;
}

}  // namespace kavrin
