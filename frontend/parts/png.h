#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "screen/screen.h"

namespace kavrin {

// Writes the screen as a 640 x 480 PNG with the 16-colour palette. On failure
// returns false and, when `error` is given, says why there.
bool write_png(const Framebuffer& fb, const std::filesystem::path& path, std::string* error = nullptr);
// The same into a file already open for writing, which stays the caller's.
bool write_png(const Framebuffer& fb, std::FILE* file, std::string* error = nullptr);

// Reads a 640 x 480 PNG back into palette indices. Any PNG colour type is
// accepted, but every pixel must have one of the 16 palette colours exactly.
std::optional<Framebuffer> read_png(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace kavrin
