#pragma once

#include <cstdlib>
#include <functional>
#include <string>

namespace kavrin {

// Looks up an environment variable, as std::getenv does; code that decides
// from the environment takes one of these, so that a test can hand it a
// made-up environment. Nothing or "" when the variable is not set.
using Environment = std::function<const char*(const char*)>;

// The process's own environment.
inline const char* process_environment(const char* name) { return std::getenv(name); }

// The value of a variable, "" when it is not set: an empty variable counts
// as one that is not there.
inline std::string environment_value(const char* name, const Environment& env = process_environment) {
    const char* value = env(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace kavrin
