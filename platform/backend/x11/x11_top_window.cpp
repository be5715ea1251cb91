/*
 * Opens, moves, paints and destroys one X window that shows a rectangle of the screen surface.
 * Opening follows a fixed order: create the window, write the properties the window manager reads,
 * map it, wait for the map, then take the focus (saver) or ask for activation (other roles).
 * Painting clips each changed rectangle to the shown part and shifts it into window coordinates,
 * through the shared screen when it suits the window and through put_surface otherwise.
 */
#include "backend/x11/x11_top_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "backend/x11/x11_drawn_window.h"
#include "kernel/product.h"

namespace plat {
namespace {

// A window manager maps a window when it has framed it; no longer than this is waited for.
constexpr auto kMapWait = std::chrono::seconds(1);

// StructureNotifyMask is what brings the MapNotify that wait_until_mapped looks for; without it
// each opening would last the whole kMapWait.
constexpr long kEvents = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                         ButtonReleaseMask | PointerMotionMask | FocusChangeMask;

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// With no values the property isn't written at all. Format 32 means an array of C longs to Xlib,
// even where a long has 64 bits, so the values stay Atom or unsigned long and must not be narrowed
// to 32-bit integers.
void set_atoms(Display* display, Window window, const char* property, const std::vector<Atom>& values) {
    if (values.empty()) return;
    XChangeProperty(display, window, atom(display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

void set_cardinals(Display* display, Window window, const char* property, Atom type, const std::vector<unsigned long>& values) {
    XChangeProperty(display, window, atom(display, property), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

// Where the program put the window and at its size, which only the program changes (it
// draws the frame).
void set_place_hints(Display* display, Window window, const Rect& d) {
    // Equal minimum and maximum sizes keep the window manager from offering a resize; USPosition
    // asks it to keep the given place instead of choosing one.
    XSizeHints size{};
    size.flags = USPosition | USSize | PMinSize | PMaxSize;
    size.x = d.left;
    size.y = d.top;
    size.width = size.min_width = size.max_width = d.width();
    size.height = size.min_height = size.max_height = d.height();
    XSetWMNormalHints(display, window, &size);
}

// Title, class, size, the close protocol, the owner and the state: what the window manager
// reads when the window is mapped.
void describe(Display* display, Window window, WindowRole role, const WindowPlace& place, const WindowLook& look) {
    // class_hint points into this string, so it must live until the properties are set.
    const std::string name(product().name);
    XClassHint class_hint{const_cast<char*>(name.c_str()), const_cast<char*>(name.c_str())};
    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint | (look.group ? WindowGroupHint : 0);
    wm_hints.input = True;
    wm_hints.initial_state = NormalState;
    wm_hints.window_group = look.group;
    Xutf8SetWMProperties(display, window, look.title.c_str(), look.title.c_str(), nullptr, 0, nullptr, &wm_hints, &class_hint);
    set_place_hints(display, window, place.desktop);
    const std::string_view title = look.title;
    // The count is in bytes, not characters, as the format is 8.
    XChangeProperty(display, window, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // With this protocol set, closing the window arrives as a ClientMessage instead of the window
    // manager cutting the connection.
    Atom close = atom(display, "WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &close, 1);
    set_cardinals(display, window, "_NET_WM_PID", XA_CARDINAL, {static_cast<unsigned long>(::getpid())});
    set_atoms(display, window, "_NET_WM_WINDOW_TYPE", {atom(display, "_NET_WM_WINDOW_TYPE_NORMAL")});
    // An icon whose pixel count doesn't match its size is left out. A 16 x 16 icon needs 256
    // pixels and becomes 258 longs: width, height, then the rows, each pixel widened to a long.
    if (look.icon && look.icon->width > 0 &&
        look.icon->argb.size() == static_cast<std::size_t>(look.icon->width) * look.icon->height) {
        std::vector<unsigned long> icon{static_cast<unsigned long>(look.icon->width), static_cast<unsigned long>(look.icon->height)};
        icon.insert(icon.end(), look.icon->argb.begin(), look.icon->argb.end());
        set_cardinals(display, window, "_NET_WM_ICON", XA_CARDINAL, icon);
    }
    if (role == WindowRole::TopLevel) {
        // The platform draws the window's own frame and caption (the Motif hints: no decorations).
        set_cardinals(display, window, "_MOTIF_WM_HINTS", atom(display, "_MOTIF_WM_HINTS"), {2, 0, 0, 0, 0});
    }
    // Written directly because the window isn't mapped yet; on a mapped window, the window manager
    // expects state changes as messages to the root window.
    std::vector<Atom> state;
    if (look.topmost) state.push_back(atom(display, "_NET_WM_STATE_ABOVE"));
    if (look.modal) state.push_back(atom(display, "_NET_WM_STATE_MODAL"));
    set_atoms(display, window, "_NET_WM_STATE", state);
    if (look.transient_for) XSetTransientForHint(display, window, look.transient_for);
}

// Waits for the window's map, which a window manager does only once it has framed it, so
// that what follows (the first picture, the focus) finds it on the screen.
void wait_until_mapped(Display* display, Window window) {
    // The deadline is fixed once, so other events that wake the poll can't prolong the wait.
    const auto until = std::chrono::steady_clock::now() + kMapWait;
    XEvent e;
    // Takes only this window's MapNotify and leaves other events queued for the program. When it
    // finds none it also flushes the output, which sends the map request before the poll sleeps.
    while (!XCheckTypedWindowEvent(display, window, MapNotify, &e)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, static_cast<int>(left.count()));
        // Moves what arrived from the socket into Xlib's queue, where the next check looks.
        XEventsQueued(display, QueuedAfterReading);
    }
}

// Asks the window manager to activate the window, as a program does for its new window.
void ask_to_activate(Display* display, Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atom(display, "_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // from an application
    e.xclient.data.l[1] = CurrentTime;
    // Goes to the root window with the substructure masks, since that is where a window manager
    // listens for such requests.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

}  // namespace

X11TopWindow::X11TopWindow(Display* display, Window window, const WindowPlace& place)
    : display_(display), window_(window), place_(place) {}

std::unique_ptr<X11TopWindow> X11TopWindow::open(Display* display, WindowRole role, const WindowPlace& place,
                                                 const WindowLook& look, SharedScreen* shared, Cursor cursor) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.event_mask = kEvents;
    attributes.cursor = cursor;
    // Past the window manager, one window may cover the union of all monitors and stay above
    // everything; only the saver goes there.
    attributes.override_redirect = role == WindowRole::Saver;
    const Rect& d = place.desktop;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), d.left, d.top, static_cast<unsigned>(d.width()),
                                        static_cast<unsigned>(d.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWBackPixel | CWEventMask | CWCursor | CWOverrideRedirect, &attributes);
    if (!window) return nullptr;
    std::unique_ptr<X11TopWindow> top(new X11TopWindow(display, window, place));
    top->gc_ = XCreateGC(display, window, 0, nullptr);
    // Borrowed, not owned: the shared screen must outlive this window's painting.
    if (shared && shared->suits(window)) top->shared_ = shared;
    describe(display, window, role, place, look);
    XMapRaised(display, window);
    wait_until_mapped(display, window);
    if (role == WindowRole::Saver) {
        // The server refuses focus to a window that isn't viewable, hence after the wait.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        top->hold_.emplace(display, window);
    } else {
        ask_to_activate(display, window);
    }
    XFlush(display);
    return top;
}

X11TopWindow::~X11TopWindow() {
    // Released by hand, as the member would otherwise be destroyed only after the window it was
    // made for.
    hold_.reset();
    if (gc_) XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

void X11TopWindow::move(const WindowPlace& place) {
    // Compared before place_ is overwritten.
    const bool resized = place.desktop.width() != place_.desktop.width() || place.desktop.height() != place_.desktop.height();
    place_ = place;
    const Rect& d = place.desktop;
    // The hints come before the resize: they pin the size, and a window manager could hold the
    // window to the old one.
    if (resized) set_place_hints(display_, window_, d);
    XMoveResizeWindow(display_, window_, d.left, d.top, static_cast<unsigned>(d.width()), static_cast<unsigned>(d.height()));
}

void X11TopWindow::set_cursor(Cursor cursor) { XDefineCursor(display_, window_, cursor); }

void X11TopWindow::show(const Surface& screen, std::span<const Rect> changed) {
    const Rect& shows = place_.shows;
    if (shared_) {
        for (const Rect& c : changed) {
            // Example: if shows starts at (1920, 0), a change at (2000, 100) is put at (80, 100)
            // of the window.
            const Rect r = intersect(intersect(c, shows), screen.bounds());
            if (!r.empty()) shared_->put(window_, r, r.left - shows.left, r.top - shows.top);
        }
        return;
    }
    std::vector<Rect> parts;
    parts.reserve(changed.size());
    for (const Rect& c : changed)
        if (const Rect r = intersect(c, shows); !r.empty()) parts.push_back(r);
    // The window copied depth and visual from the root window, so the screen's defaults match it.
    // The parts stay in surface coordinates; the origin of shows is passed along with them.
    put_surface(display_, window_, gc_, DefaultVisual(display_, DefaultScreen(display_)),
                DefaultDepth(display_, DefaultScreen(display_)), screen, parts, shows.left, shows.top);
}

}  // namespace plat
