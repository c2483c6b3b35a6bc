/*
 * Supplies the default calendar clock, read from the system through std::time.
 */
#include "screen/frontend.h"

#include <ctime>

namespace kavrin {

std::int64_t Frontend::seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace kavrin
