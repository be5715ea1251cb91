#include "backend/sdl/x11_idle.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>

#include <chrono>
#include <memory>
#include <thread>

namespace plat {
namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
struct InfoFree {
    void operator()(XScreenSaverInfo* i) const { XFree(i); }
};

// The programs under a blanking window draw themselves again when it goes.
constexpr auto kRepaint = std::chrono::milliseconds(150);

}  // namespace

void end_server_blanking() {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) return;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XScreenSaverQueryExtension(display.get(), &event_base, &error_base)) return;
    if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor)) return;
    const std::unique_ptr<XScreenSaverInfo, InfoFree> info(XScreenSaverAllocInfo());
    if (!info || !XScreenSaverQueryInfo(display.get(), DefaultRootWindow(display.get()), info.get())) return;
    if (info->state != ScreenSaverOn) return;
    // A pointer movement by nothing is activity that moves nothing.
    XTestFakeRelativeMotionEvent(display.get(), 0, 0, CurrentTime);
    XSync(display.get(), False);
    std::this_thread::sleep_for(kRepaint);
}

}  // namespace plat
