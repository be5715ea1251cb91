#include "x_errors.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace guardian {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTellEvery = std::chrono::seconds(10);

// Xlib calls its handler with no room for a state of the caller's: the one state is here.
struct Errors {
    unsigned long untold = 0;  // since the last line
    std::optional<Clock::time_point> told;
};
Errors errors;

int on_error(Display* display, XErrorEvent* e) {
    ++errors.untold;
    const auto now = Clock::now();
    if (errors.told && now - *errors.told < kTellEvery) return 0;
    char text[128] = {};
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "olvenar: %lu X error%s, the last: %s (request %d.%d)\n", errors.untold,
                 errors.untold == 1 ? "" : "s", text, e->request_code, e->minor_code);
    errors.untold = 0;
    errors.told = now;
    return 0;
}

}  // namespace

void count_x_errors() { XSetErrorHandler(on_error); }

}  // namespace guardian
