// olvenar-icon-export: writes the program's compiled icon 100 as PNG files for the desktop's
// icon theme, DIR/NxN/apps/olvenar.png at the usual sizes.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kernel/resources.h"

namespace {

constexpr unsigned kIconId = 100;
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Rgba {
    std::vector<std::uint8_t> bytes;  // R, G, B, A per pixel, rows top to bottom
    int side = 0;
};

// Each target pixel averages the source area it covers, so whole multiples keep the icon's
// hard pixel edges and other sizes blend only where a source pixel is cut.
Rgba scaled(const plat::IconResource& icon, int side) {
    Rgba out{std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4), side};
    const double sx = double(icon.width) / side, sy = double(icon.height) / side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double sum[4] = {}, weight = 0;
            for (int v = int(y * sy); v < icon.height && v < (y + 1) * sy; ++v) {
                const double h = std::min<double>(v + 1, (y + 1) * sy) - std::max<double>(v, y * sy);
                for (int u = int(x * sx); u < icon.width && u < (x + 1) * sx; ++u) {
                    const double w = h * (std::min<double>(u + 1, (x + 1) * sx) - std::max<double>(u, x * sx));
                    const std::uint32_t px = icon.pixels[static_cast<std::size_t>(v) * icon.width + u];
                    const double a = (px >> 24) / 255.0;
                    // Colours weigh by their opacity, so transparent pixels do not darken edges.
                    sum[0] += w * a * ((px >> 16) & 0xFF);
                    sum[1] += w * a * ((px >> 8) & 0xFF);
                    sum[2] += w * a * (px & 0xFF);
                    sum[3] += w * a;
                    weight += w;
                }
            }
            std::uint8_t* p = &out.bytes[(static_cast<std::size_t>(y) * side + x) * 4];
            for (int c = 0; c < 3; ++c) p[c] = sum[3] > 0 ? std::uint8_t(sum[c] / sum[3] + 0.5) : 0;
            p[3] = std::uint8_t(255 * sum[3] / weight + 0.5);
        }
    return out;
}

bool write(const std::filesystem::path& file, const Rgba& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = static_cast<png_uint_32>(picture.side);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, file.c_str(), 0, picture.bytes.data(), 0, nullptr)) return true;
    std::fprintf(stderr, "olvenar-icon-export: cannot write %s: %s\n", file.c_str(), image.message);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: olvenar-icon-export DIR\n", stderr);
        return 2;
    }
    const plat::IconResource* icon = nullptr;
    for (const plat::IconResource& i : plat::ProgramResources.icons)
        if (i.id == kIconId) icon = &i;
    if (!icon || icon->width <= 0 || icon->height <= 0) {
        std::fprintf(stderr, "olvenar-icon-export: the resources hold no icon %u\n", kIconId);
        return 1;
    }
    for (const int side : kSizes) {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / size / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "olvenar-icon-export: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
            return 1;
        }
        if (!write(folder / "olvenar.png", scaled(*icon, side))) return 1;
    }
    return 0;
}
