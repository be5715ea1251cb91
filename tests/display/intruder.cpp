#include "intruder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <vector>

namespace display_test {
namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

}  // namespace

std::unique_ptr<Intruder> Intruder::connect(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return nullptr;
    // Its requests on the saver's window may fail; that is part of the attempt.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return std::unique_ptr<Intruder>(new Intruder(d));
}

// Closing the connection releases its grabs and destroys the windows it created, along with a
// window still inside the one from reparent_away().
Intruder::~Intruder() { XCloseDisplay(dpy(display_)); }

void Intruder::open_key_log() {
    Display* d = dpy(display_);
    XSetWindowAttributes a{};
    a.event_mask = KeyPressMask | KeyReleaseMask;
    a.background_pixel = 0x00FF00;
    log_window_ = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 40, 40, 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWEventMask | CWBackPixel, &a);
    XMapWindow(d, log_window_);
    XSync(d, False);
    // Focus can only go to a viewable window, hence the mapping first; otherwise the server
    // answers with an error, which the handler drops.
    XSetInputFocus(d, log_window_, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
}

// Returns a running total, not the keys since the last call: two presses, then one more, read as 2
// and then 3. Releases and other events are taken off the queue uncounted.
int Intruder::keys_logged() {
    Display* d = dpy(display_);
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyPress && e.xkey.window == log_window_) ++keys_;
    }
    return keys_;
}

bool Intruder::grab_input() {
    Display* d = dpy(display_);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(d, w);
    XSync(d, False);
    // A grab needs a viewable window, so this one is mapped first. If only one of the two grabs
    // succeeds, the result is false but that grab stays held until let_input_go().
    const bool keyboard = XGrabKeyboard(d, w, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(d, w, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
                         GrabSuccess;
    XSync(d, False);
    return keyboard && pointer;
}

void Intruder::focus_key_log() {
    XSetInputFocus(dpy(display_), log_window_, RevertToPointerRoot, CurrentTime);
    XSync(dpy(display_), False);
}

bool Intruder::grab_keyboard_for_log() {
    Display* d = dpy(display_);
    const bool keyboard = XGrabKeyboard(d, log_window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    XSync(d, False);
    return keyboard;
}

unsigned long Intruder::find_overlay() {
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    Window root_return = 0, parent = 0, under = 0, *children = nullptr;
    unsigned count = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(d, root, &root_return, &under, &rx, &ry, &wx, &wy, &mask) || !under) return 0;
    // The tree does not list the overlay.
    if (!XQueryTree(d, root, &root_return, &parent, &children, &count)) return 0;
    const bool listed = std::find(children, children + count, under) != children + count;
    if (children) XFree(children);
    return listed ? 0 : under;
}

unsigned long Intruder::find_cover() {
    Display* d = dpy(display_);
    const unsigned long overlay = find_overlay();
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, overlay ? overlay : DefaultRootWindow(d), &root_return, &parent, &children, &count)) return 0;
    const std::vector<Window> windows(children, children + count);
    if (children) XFree(children);
    const int width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, *w, &a) && a.map_state == IsViewable && a.width == width && a.height == height)
            return *w;
    }
    return 0;
}

unsigned long Intruder::open_own_top(std::uint32_t rgb) {
    Display* d = dpy(display_);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = rgb;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(DisplayWidth(d, DefaultScreen(d))),
                                   static_cast<unsigned>(DisplayHeight(d, DefaultScreen(d))), 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, w);
    XSync(d, False);
    return w;
}

void Intruder::raise(unsigned long window) {
    XRaiseWindow(dpy(display_), window);
    XSync(dpy(display_), False);
}

void Intruder::lower(unsigned long window) {
    XLowerWindow(dpy(display_), window);
    XSync(dpy(display_), False);
}

void Intruder::set_opacity(unsigned long window, double opacity) {
    Display* d = dpy(display_);
    const unsigned long value = static_cast<unsigned long>(opacity * 0xFFFFFFFFu);
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_WINDOW_OPACITY", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(d, False);
}

bool Intruder::has_property(unsigned long window, const std::string& name) {
    Display* d = dpy(display_);
    int count = 0;
    Atom* atoms = XListProperties(d, window, &count);
    const Atom wanted = XInternAtom(d, name.c_str(), False);
    const bool found = atoms && std::find(atoms, atoms + count, wanted) != atoms + count;
    if (atoms) XFree(atoms);
    return found;
}

void Intruder::let_input_go() {
    XUngrabKeyboard(dpy(display_), CurrentTime);
    XUngrabPointer(dpy(display_), CurrentTime);
    XSync(dpy(display_), False);
}

void Intruder::unmap(unsigned long window) {
    XUnmapWindow(dpy(display_), window);
    XSync(dpy(display_), False);
}

void Intruder::move(unsigned long window, int x, int y) {
    XMoveWindow(dpy(display_), window, x, y);
    XSync(dpy(display_), False);
}

void Intruder::resize(unsigned long window, int width, int height) {
    XResizeWindow(dpy(display_), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(dpy(display_), False);
}

void Intruder::shape(unsigned long window) {
    XRectangle small{0, 0, 20, 20};
    XShapeCombineRectangles(dpy(display_), window, ShapeBounding, 0, 0, &small, 1, ShapeSet, Unsorted);
    XSync(dpy(display_), False);
}

void Intruder::reparent_away(unsigned long window) {
    Display* d = dpy(display_);
    // Never mapped, so whatever is placed inside it cannot be viewable, even if mapped itself.
    const Window hidden = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XReparentWindow(d, window, hidden, 0, 0);
    XSync(d, False);
}

void Intruder::destroy(unsigned long window) {
    XDestroyWindow(dpy(display_), window);
    XSync(dpy(display_), False);
}

void Intruder::send_keys(unsigned long window, const std::string& keysym, int times) {
    Display* d = dpy(display_);
    XEvent e{};
    e.xkey.display = d;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(d, XStringToKeysym(keysym.c_str()));
    for (int i = 0; i < times; ++i) {
        e.type = KeyPress;
        // The server marks such events as sent by a client, so a receiver can tell them from real
        // keys. With propagation on, an event nobody selected on this window climbs to its
        // ancestors.
        XSendEvent(d, window, True, KeyPressMask, &e);
        e.type = KeyRelease;
        XSendEvent(d, window, True, KeyReleaseMask, &e);
    }
    XSync(d, False);
}

void Intruder::send_buttons(unsigned long window, int times) {
    Display* d = dpy(display_);
    XEvent e{};
    e.xbutton.display = d;
    e.xbutton.window = window;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.same_screen = True;
    e.xbutton.button = Button1;
    // Window and root coordinates are equal, which is consistent only for a window at the root's
    // origin.
    e.xbutton.x = e.xbutton.x_root = 300;
    e.xbutton.y = e.xbutton.y_root = 200;
    for (int i = 0; i < times; ++i) {
        e.type = ButtonPress;
        XSendEvent(d, window, True, ButtonPressMask, &e);
        e.type = ButtonRelease;
        XSendEvent(d, window, True, ButtonReleaseMask, &e);
    }
    XSync(d, False);
}

void Intruder::click_flood(int clicks) {
    Display* d = dpy(display_);
    for (int i = 0; i < clicks; ++i) {
        // XTest input takes the server's normal path: it lacks the sent-event mark and obeys grabs
        // and the pointer's position.
        XTestFakeButtonEvent(d, Button1, True, CurrentTime);
        XTestFakeButtonEvent(d, Button1, False, CurrentTime);
    }
    XSync(d, False);
}

bool Intruder::kill_client_of(pid_t pid) {
    Display* d = dpy(display_);
    // A client of None asks about every client, and the mask limits the answer to process ids.
    XResClientIdSpec every_pid{None, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(d, 1, &every_pid, &count, &ids) != Success) return false;
    bool killed = false;
    for (long i = 0; i < count; ++i) {
        // One process can hold several connections, so the loop goes on after a match and ends
        // each of them.
        if (XResGetClientPid(&ids[i]) != pid) continue;
        XKillClient(d, ids[i].spec.client);
        killed = true;
    }
    XResClientIdsDestroy(count, ids);
    XSync(d, False);
    return killed;
}

}  // namespace display_test
