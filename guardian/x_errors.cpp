#include "x_errors.h"

#include <chrono>
#include <cstdio>

namespace guardian {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTellEvery = std::chrono::seconds(10);

// Xlib calls its handler with no room for a state of the caller's: the one state is here.
struct Errors {
    bool trapping = false;
    std::optional<std::string> trapped;
    unsigned long untold = 0;  // since the last line
    std::optional<Clock::time_point> told;
};
Errors errors;

std::string describe(Display* display, const XErrorEvent& e) {
    char text[128] = {};
    XGetErrorText(display, e.error_code, text, sizeof text);
    return std::string(text) + " (request " + std::to_string(e.request_code) + "." + std::to_string(e.minor_code) + ")";
}

int on_error(Display* display, XErrorEvent* e) {
    if (errors.trapping) {
        if (!errors.trapped) errors.trapped = describe(display, *e);
        return 0;
    }
    ++errors.untold;
    const auto now = Clock::now();
    if (errors.told && now - *errors.told < kTellEvery) return 0;
    std::fprintf(stderr, "olvenar: %lu X error%s, the last: %s\n", errors.untold, errors.untold == 1 ? "" : "s",
                 describe(display, *e).c_str());
    errors.untold = 0;
    errors.told = now;
    return 0;
}

}  // namespace

void count_x_errors() { XSetErrorHandler(on_error); }

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    XSetErrorHandler(on_error);
    errors.trapping = true;
    errors.trapped.reset();
}

XErrorTrap::~XErrorTrap() {
    XSync(display_, False);
    errors.trapping = false;
    errors.trapped.reset();
}

std::optional<std::string> XErrorTrap::first_error() {
    XSync(display_, False);
    return errors.trapped;
}

}  // namespace guardian
