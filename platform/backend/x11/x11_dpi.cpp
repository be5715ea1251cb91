#include "backend/x11/x11_dpi.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "backend/backend.h"

namespace plat {
namespace {

// Beyond these a setting or a monitor's reported size is a mistake, not a screen.
constexpr double kMinDpi = 48;
constexpr double kMaxDpi = 480;

std::optional<int> usable(double dpi) {
    if (!std::isfinite(dpi) || dpi < kMinDpi || dpi > kMaxDpi) return std::nullopt;
    return static_cast<int>(std::lround(dpi));
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<int> xft_dpi(std::string_view resources) {
    constexpr std::string_view kName = "Xft.dpi";
    std::optional<int> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != kName) continue;
        const std::string value(trimmed(line.substr(colon + 1)));
        char* rest = nullptr;
        const double dpi = std::strtod(value.c_str(), &rest);
        // The last setting of a name counts, as in the resource database.
        found = value.empty() || *rest ? std::nullopt : usable(dpi);
    }
    return found;
}

int x11_desktop_dpi(void* x_display) {
    auto* display = static_cast<Display*>(x_display);
    if (const char* resources = XResourceManagerString(display))
        if (const auto dpi = xft_dpi(resources)) return *dpi;
    const int screen = DefaultScreen(display);
    return monitor_dpi(DisplayHeight(display, screen), DisplayHeightMM(display, screen));
}

int monitor_dpi(int pixels, int millimetres) {
    constexpr int kStep = 24;
    if (pixels <= 0 || millimetres <= 0) return kDefaultDpi;
    const std::optional<int> measured = usable(pixels * 25.4 / millimetres);
    if (!measured) return kDefaultDpi;
    return std::max(kDefaultDpi, (*measured + kStep / 2) / kStep * kStep);
}

}  // namespace plat
