#include "backend/x11/base/x11_idle.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>

#include <chrono>
#include <memory>
#include <thread>

namespace plat {
namespace {

struct InfoFree {
    void operator()(XScreenSaverInfo* i) const { XFree(i); }
};

// The programs under a blanking window draw themselves again when it goes.
constexpr auto kRepaint = std::chrono::milliseconds(150);

}  // namespace

void end_server_blanking(void* x_display) {
    auto* display = static_cast<Display*>(x_display);
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) return;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) return;
    const std::unique_ptr<XScreenSaverInfo, InfoFree> info(XScreenSaverAllocInfo());
    if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info.get())) return;
    if (info->state != ScreenSaverOn) return;
    // A pointer movement by nothing is activity that moves nothing.
    XTestFakeRelativeMotionEvent(display, 0, 0, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(kRepaint);
}

}  // namespace plat
