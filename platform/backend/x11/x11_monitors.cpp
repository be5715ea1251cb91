/*
 * Asks RandR for the active monitors and picks one box: the primary monitor's, or the first with a
 * real size when none is primary.
 */
#include "backend/x11/x11_monitors.h"

#include <X11/extensions/Xrandr.h>

namespace plat {

std::optional<Rect> x11_first_monitor(Display* display) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    // Version 1.5 makes 105 and passes, 1.4 makes 104 and does not: XRRGetMonitors needs 1.5.
    if (!XRRQueryExtension(display, &event_base, &error_base) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105)
        return std::nullopt;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!monitors) return std::nullopt;
    std::optional<Rect> first;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        if (m.width <= 0 || m.height <= 0) continue;
        const Rect box{m.x, m.y, m.x + m.width, m.y + m.height};
        // A primary later in the list replaces the first box.
        if (!first || m.primary) first = box;
        if (m.primary) break;
    }
    XRRFreeMonitors(monitors);
    return first;
}

}  // namespace plat
