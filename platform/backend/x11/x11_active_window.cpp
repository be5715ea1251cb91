/*
 * Finds another program's active window through a property of the root window and reports its
 * place relative to the given area; it can also tie a window to an owner. Both calls put an
 * X11ErrorTrap around their requests, since another program's window can vanish between any two of
 * them. No active window, one that is not viewable or an X error gives none.
 */
#include "backend/x11/x11_active_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "backend/x11/base/x11_error_trap.h"

namespace plat {
namespace {

// One 32-bit item of a window's property, if it has one of that type.
std::optional<unsigned long> cardinal_property(Display* display, Window window, const char* name, Atom type) {
    // Only an existing atom is asked for: if no client ever made the name, no window can carry it.
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return std::nullopt;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actual, &format, &count, &after, &data) !=
        Success)
        return std::nullopt;
    std::optional<unsigned long> value;
    // Xlib hands 32-bit items over as longs, 8 bytes each on 64-bit Linux, so the read is of an
    // unsigned long.
    if (data && actual == type && format == 32 && count == 1) value = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return value;
}

}  // namespace

std::optional<DesktopWindow> x11_active_window(void* x_display, const Rect& area) {
    auto* display = static_cast<Display*>(x_display);
    if (!display) return std::nullopt;
    const Window root = DefaultRootWindow(display);
    X11ErrorTrap trap;
    const auto active = cardinal_property(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (!active || *active == None || *active == root) return std::nullopt;
    const Window window = *active;
    if (const auto pid = cardinal_property(display, window, "_NET_WM_PID", XA_CARDINAL);
        pid && *pid == static_cast<unsigned long>(getpid()))
        return std::nullopt;
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = None;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) || trap.failed(display))
        return std::nullopt;
    if (attributes.map_state != IsViewable) return std::nullopt;
    const Rect client{x, y, x + attributes.width, y + attributes.height};
    // With area.left 1920, a window at root x 2000 is reported at 80.
    return DesktopWindow{window, client.offset(-area.left, -area.top)};
}

void x11_set_transient_for(void* x_display, unsigned long window, unsigned long owner) {
    auto* display = static_cast<Display*>(x_display);
    if (!display || !window || !owner) return;
    X11ErrorTrap trap;
    XSetTransientForHint(display, window, owner);
    // The sync inside brings any error in while the trap still stands.
    trap.failed(display);
}

}  // namespace plat
