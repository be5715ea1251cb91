/*
 * Converts between surfaces, whose pixels are 32-bit words with red in bits 16 to 23, and PNG
 * files, using libpng's simplified API. Both directions pass through a packed buffer of three
 * bytes a pixel, and a failure comes back as an Error that names the file.
 */
#include "backend/headless/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace plat {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

Result<void> write_png(const std::filesystem::path& file, const Surface& surface) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width());
    image.height = static_cast<png_uint_32>(surface.height());
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(surface.width()) * surface.height() * 3);
    std::size_t i = 0;
    for (std::uint32_t px : surface.pixels()) {
        // 0xRRGGBB becomes the bytes red, green, blue: 0x123456 is stored as 0x12, 0x34, 0x56. The
        // top byte is dropped.
        rgb[i++] = static_cast<unsigned char>(px >> 16);
        rgb[i++] = static_cast<unsigned char>(px >> 8);
        rgb[i++] = static_cast<unsigned char>(px);
    }
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr)) {
        return Error{"cannot write " + file.string() + ": " + image.message};
    }
    return {};
}

Result<Surface> read_png(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        return Error{"cannot read picture " + file.string() + ": " + image.message};
    }
    // Set after the header is read, since that call fills in the file's own format. PNG_IMAGE_SIZE
    // below depends on it.
    image.format = PNG_FORMAT_RGB;
    // Checked before the buffer is allocated: at the limit it takes 16384 * 16384 * 3 bytes, which
    // is 768 MiB. This way out never reaches png_image_finish_read, which would release the image,
    // so it is freed by hand.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return Error{"picture " + file.string() + " has an unusable size"};
    }
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        return Error{"cannot read picture " + file.string() + ": " + image.message};
    }
    Surface s(static_cast<int>(image.width), static_cast<int>(image.height));
    std::size_t i = 0;
    for (std::uint32_t& px : s.pixels()) {
        px = (std::uint32_t(rgb[i]) << 16) | (std::uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
        i += 3;
    }
    return s;
}

}  // namespace plat
