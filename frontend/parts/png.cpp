/*
 * Screens go out as colour-mapped PNGs and come back as palette indices. Both writers share one
 * routine that prepares the image and colour map, and differ only in the libpng call they pass to
 * it. Reading goes the other way through plain RGB, matching each pixel against the palette, so
 * the file's own colour map order does not matter.
 */
#include "frontend/parts/png.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "screen/palette.h"

namespace kavrin {

namespace {

void say(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

}  // namespace

// libpng's simplified API does the work: a colour-mapped image with 16
// entries is written at 4 bits per pixel, which keeps screenshots small.
namespace {

template <typename Write>
bool write_png_with(std::string* error, const std::string& name, Write write) {
    png_image image;
    // Zeroing leaves libpng's opaque pointer null, so png_image_free() is harmless even if no
    // state was allocated.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = Framebuffer::width;
    image.height = Framebuffer::height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());

    std::vector<png_byte> colormap;
    colormap.reserve(palette.size() * 3);
    // Three bytes per entry in r, g, b order, as the RGB colour-map format expects; the
    // framebuffer's bytes index these entries.
    for (const Rgb& c : palette) colormap.insert(colormap.end(), {c.r, c.g, c.b});

    const int ok = write(&image, colormap.data());
    if (!ok) say(error, name + image.message);
    png_image_free(&image);
    return ok != 0;
}

}  // namespace

bool write_png(const Framebuffer& fb, const std::filesystem::path& path, std::string* error) {
    return write_png_with(error, path.string() + ": ", [&](png_image* image, const png_byte* colormap) {
        return png_image_write_to_file(image, path.c_str(), 0, fb.data(), Framebuffer::width, colormap);
    });
}

bool write_png(const Framebuffer& fb, std::FILE* file, std::string* error) {
    return write_png_with(error, "", [&](png_image* image, const png_byte* colormap) {
        return png_image_write_to_stdio(image, file, 0, fb.data(), Framebuffer::width, colormap);
    });
}

std::optional<Framebuffer> read_png(const std::filesystem::path& path, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        say(error, path.string() + ": " + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    // The size is checked before the pixel buffer is allocated, and the loops below rely on it for
    // their indexing.
    if (image.width != Framebuffer::width || image.height != Framebuffer::height) {
        say(error, path.string() + ": " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       ", not 640 x 480");
        png_image_free(&image);
        return std::nullopt;
    }
    // The format must be set before PNG_IMAGE_SIZE, which depends on it: 640 x 480 x 3 gives
    // 921600 bytes. libpng converts other colour types to it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        say(error, path.string() + ": " + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    Framebuffer fb;
    for (int y = 0; y < Framebuffer::height; ++y) {
        for (int x = 0; x < Framebuffer::width; ++x) {
            // Rows are packed, so pixel (2, 1) starts at byte (640 + 2) * 3 = 1926.
            const png_byte* p = &rgb[static_cast<std::size_t>((y * Framebuffer::width + x) * 3)];
            int index = -1;
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (palette[i].r == p[0] && palette[i].g == p[1] && palette[i].b == p[2]) index = static_cast<int>(i);
            if (index < 0) {
                say(error, path.string() + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") is not a palette colour");
                // No png_image_free() is needed here, as png_image_finish_read() has already
                // released libpng's state.
                return std::nullopt;
            }
            fb.set(x, y, static_cast<std::uint8_t>(index));
        }
    }
    return fb;
}

}  // namespace kavrin
