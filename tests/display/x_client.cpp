/*
 * Paints test pictures on an X server, opens windows, takes the keyboard, and reads back what the
 * screen, the windows and their properties show. XClient does it all over one connection, opened
 * by connect() and closed by the destructor. Methods that change something end with XSync, so the
 * server has handled the change before the test goes on. Window lists and states come from
 * properties read through long_property(), and several looks at other programs' windows run under
 * WindowsMayVanish. Pictures hold their pixels row by row as 0xRRGGBB, so they can be compared
 * number by number.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace display_test {

// Compares whole 32-bit values, so the top byte must be zero in both; screenshot() and
// test_pattern() leave it so.
int pixels_of(const Picture& p, std::uint32_t rgb) { return static_cast<int>(std::count(p.pixels.begin(), p.pixels.end(), rgb)); }

// Counts the rows with more than `wider_than` pixels of exactly 0x000080, which need not lie side
// by side. With 100, a row of 100 such pixels does not count and one of 101 does.
int navy_rows(const Picture& p, int wider_than) {
    int rows = 0;
    for (int y = 0; y < p.height; ++y) {
        int n = 0;
        for (int x = 0; x < p.width; ++x) n += p.at(x, y) == 0x000080;
        rows += n > wider_than;
    }
    return rows;
}
namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

// A property of 32-bit items (which Xlib hands out as longs); empty when it is missing.
std::vector<unsigned long> long_property(Display* d, Window window, const char* name, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    // The length is in 32-bit units, so at most 4096 items are read. A property of another type
    // yields no items, and so an empty result like a missing one.
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + items);
    }
    // Xlib can hand out a buffer even when there are no items, so it is freed whether or not it
    // was used.
    if (data) XFree(data);
    return out;
}

// Another program's window may go between being listed and being looked at. The handler
// is the process's, which the backend under test may have set too: it is set only around
// such looks.
class WindowsMayVanish {
public:
    explicit WindowsMayVanish(Display* d) : display_(d), previous_(XSetErrorHandler(ignore_bad_window)) {}
    // Errors arrive later than the requests that caused them. The sync brings them in while this
    // handler is still set; without it a late BadWindow would reach the previous one.
    ~WindowsMayVanish() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    // A copy would put the previous handler back twice, the second time perhaps over a newer one.
    WindowsMayVanish(const WindowsMayVanish&) = delete;
    WindowsMayVanish& operator=(const WindowsMayVanish&) = delete;

private:
    // Only BadWindow is passed over; the call that met it then reports failure to its caller.
    // Another error ends the test program at once instead of passing unnoticed.
    static int ignore_bad_window(Display*, XErrorEvent* error) {
        if (error->error_code != BadWindow) std::abort();
        return 0;
    }
    Display* display_;
    XErrorHandler previous_;
};

}  // namespace

// The rectangle is not clipped here, so the caller keeps it inside the picture. part(2, 3, 2, 1)
// takes (2,3) and (3,3).
Picture Picture::part(int x, int y, int w, int h) const {
    Picture out{w, h, {}};
    out.pixels.reserve(static_cast<std::size_t>(w) * h);
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) out.pixels.push_back(at(col, row));
    return out;
}

// Red changes by 7 from column to column and by 3 from row to row, modulo 256, so a picture
// shifted by one pixel matches nowhere. The pixel at x = 1, y = 2 has red 7 + 6 = 13, green 1 ^ 2
// = 3 and blue 13 ^ 10 = 7, that is 0x0D0307. The size plays no part in the colours.
Picture test_pattern(int width, int height) {
    Picture p{width, height, {}};
    p.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto r = static_cast<std::uint32_t>(x * 7 + y * 3) & 0xFF;
            const auto g = static_cast<std::uint32_t>(x ^ y) & 0xFF;
            const auto b = static_cast<std::uint32_t>((x * 13) ^ (y * 5)) & 0xFF;
            p.pixels.push_back(r << 16 | g << 8 | b);
        }
    return p;
}

std::unique_ptr<XClient> XClient::connect(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return nullptr;
    return std::unique_ptr<XClient>(new XClient(d));
}

// Closing the connection also makes the server destroy the windows this client still has and
// release its grabs.
XClient::~XClient() { XCloseDisplay(dpy(display_)); }

int XClient::width() const { return DisplayWidth(dpy(display_), DefaultScreen(dpy(display_))); }
int XClient::height() const { return DisplayHeight(dpy(display_), DefaultScreen(dpy(display_))); }

// The picture goes from client memory into a pixmap, which becomes the root's background, so the
// server itself repaints it wherever a window uncovers the root.
void XClient::set_root_picture(const Picture& picture) {
    Display* d = dpy(display_);
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const auto w = static_cast<unsigned>(picture.width);
    const auto h = static_cast<unsigned>(picture.height);
    // Xlib wants writable memory, and the caller's picture is const.
    std::vector<std::uint32_t> pixels = picture.pixels;
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), 24, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), w, h,
                                 32, 0);
    const Pixmap pixmap = XCreatePixmap(d, root, w, h, 24);
    const GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, w, h);
    // XDestroyImage would otherwise free memory it did not allocate.
    image->data = nullptr;  // the pixels are the vector's
    XDestroyImage(image);
    XFreeGC(d, gc);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    // The server keeps the contents for as long as the background uses them; only the id is given
    // up here.
    XFreePixmap(d, pixmap);
    // A new background does not repaint what is already on the screen; clearing the window does.
    XClearWindow(d, root);
    XSync(d, False);
}

// The colour is used directly as the pixel value, which fits a visual with eight bits each for
// red, green and blue in that order.
void XClient::set_root_colour(std::uint32_t rgb) {
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    XSetWindowBackground(d, root, rgb);
    XClearWindow(d, root);
    XSync(d, False);
}

void XClient::flash_window(int x, int y, int width, int height, std::uint32_t rgb) {
    Display* d = dpy(display_);
    XSetWindowAttributes attributes{};
    // Keeps a window manager from framing, moving or delaying the window.
    attributes.override_redirect = True;
    attributes.background_pixel = rgb;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(d, w);
    // Has the window mapped at the server before its destruction is asked for.
    XSync(d, False);
    XDestroyWindow(d, w);
    XSync(d, False);
}

// The root's image includes the windows lying over it. The rectangle must lie within the screen,
// or X answers with BadMatch. If no image comes, the picture has the size asked for but no pixels.
Picture XClient::screenshot(int x, int y, int width, int height) {
    Display* d = dpy(display_);
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    Picture p{width, height, {}};
    if (!image) return p;
    p.pixels.reserve(static_cast<std::size_t>(width) * height);
    // Pixel by pixel through Xlib is slow, which a busy machine under the sanitizers feels.
    const bool plain = std::endian::native == std::endian::little && image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                       image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    // Rows start bytes_per_line apart, which may be more than the width needs. The direct read is
    // used only when the memory layout matches 0xRRGGBB; either way the mask drops the unused top
    // byte.
    for (int row = 0; row < height; ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line);
        for (int col = 0; col < width; ++col)
            p.pixels.push_back((plain ? line[col] : static_cast<std::uint32_t>(XGetPixel(image, col, row))) & 0xFFFFFFu);
    }
    XDestroyImage(image);
    return p;
}

// The result runs from the bottom window to the top one, the order in which XQueryTree lists
// children. Positions are relative to the parent, and frames of a window manager count as windows
// here.
std::vector<TopWindow> XClient::viewable_windows() {
    Display* d = dpy(display_);
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<TopWindow> out;
    const WindowsMayVanish vanishing(d);
    if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) return out;
    // Copied so that Xlib's list can be freed and `children` used again for the second query.
    std::vector<Window> tops(children, children + count);
    if (children) XFree(children);
    // The Composite Overlay Window is no child the tree lists, but the pointer shows it. Up,
    // with no compositing manager drawing the others into it, it hides them all: what the
    // screen shows are the windows inside it.
    Window pointer_root = 0, under = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &pointer_root, &under, &rx, &ry, &wx, &wy, &mask);
    // A child under the pointer that the tree did not list is taken for the overlay, and its
    // children replace the whole list.
    if (under && std::find(tops.begin(), tops.end(), under) == tops.end() &&
        XQueryTree(d, under, &root_return, &parent, &children, &count)) {
        tops.assign(children, children + count);
        if (children) XFree(children);
    }
    for (const Window w : tops) {
        XWindowAttributes a;
        // A window that went after the listing fails here and is skipped, as is one that is
        // unmapped or has an unmapped parent.
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) continue;
        out.push_back({w, a.override_redirect != 0, a.x, a.y, a.width, a.height});
    }
    return out;
}

// Finds out by trying: AlreadyGrabbed comes only when another client holds the keyboard. A
// successful try is undone at once, and since a client may grab over its own grab, this also ends
// one made with take_keyboard().
bool XClient::keyboard_held_elsewhere() {
    Display* d = dpy(display_);
    const int status = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    return status == AlreadyGrabbed;
}

bool XClient::pointer_held_elsewhere() {
    Display* d = dpy(display_);
    const int status =
        XGrabPointer(d, DefaultRootWindow(d), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess) XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    return status == AlreadyGrabbed;
}

// An icon begins with its width and height, followed by the pixels, so two items are enough and
// the rest is not fetched. Fewer than two give no size.
std::optional<std::pair<int, int>> XClient::icon_size(unsigned long window) {
    Display* d = dpy(display_);
    const Atom icon = XInternAtom(d, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, icon, 0, 2, False, XA_CARDINAL, &type, &format, &items, &after, &data) != Success)
        return std::nullopt;
    std::optional<std::pair<int, int>> size;
    // Format 32 comes as longs.
    if (data && format == 32 && items == 2) {
        const auto* values = reinterpret_cast<const long*>(data);
        size = std::pair{static_cast<int>(values[0]), static_cast<int>(values[1])};
    }
    if (data) XFree(data);
    return size;
}

// Puts the keysym on a key code that has none, for the whole server, so that it can be typed.
// False when the name is unknown or no code is free.
bool XClient::add_key(const std::string& keysym) {
    Display* d = dpy(display_);
    const KeySym sym = XStringToKeysym(keysym.c_str());
    int min = 0, max = 0;
    XDisplayKeycodes(d, &min, &max);
    int per_code = 0;
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min), max - min + 1, &per_code);
    if (!map || sym == NoSymbol) return false;
    int free_code = 0;
    // Searches from the highest code down. The table holds per_code symbols for each code starting
    // at `min`: with min 8 and 7 per code, code 255 begins at 247 * 7 = 1729. X key codes start at
    // 8, so 0 can mean "none found".
    for (int code = max; code >= min && !free_code; --code) {
        const KeySym* syms = map + (code - min) * per_code;
        if (std::all_of(syms, syms + per_code, [](KeySym s) { return s == NoSymbol; })) free_code = code;
    }
    XFree(map);
    if (!free_code) return false;
    // The same symbol with and without Shift, so the modifier does not change what is typed.
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(d, free_code, 2, both, 1);
    XSync(d, False);
    return true;
}

// Only a viewable window can take the focus, so it is mapped first. It stays open until the
// connection closes, since no id is returned.
void XClient::take_focus() {
    Display* d = dpy(display_);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(d, w);
    XSync(d, False);
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
}

// An ordinary window, which a window manager may frame and move, unlike the one in flash_window().
// The id is for close_window() and take_keyboard().
unsigned long XClient::open_window(int x, int y, int width, int height) {
    Display* d = dpy(display_);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, 0, 0x808080);
    XMapWindow(d, w);
    XSync(d, False);
    return w;
}

// The window must be viewable, or the grab fails. It also fails while another client holds the
// keyboard.
bool XClient::take_keyboard(unsigned long own_window) {
    Display* d = dpy(display_);
    const int status = XGrabKeyboard(d, own_window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XSync(d, False);
    return status == GrabSuccess;
}

void XClient::let_keyboard_go() {
    XUngrabKeyboard(dpy(display_), CurrentTime);
    XSync(dpy(display_), False);
}

void XClient::close_window(unsigned long window) {
    XDestroyWindow(dpy(display_), window);
    XSync(dpy(display_), False);
}

// Reads up to 1024 units of four bytes, so 4096 bytes of UTF-8. A window that is gone or has no
// such title gives an empty string.
std::string XClient::title(unsigned long window) {
    Display* d = dpy(display_);
    const WindowsMayVanish vanishing(d);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &items, &after, &data) == Success &&
        data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    return text;
}

// The instance name comes first, the class second; both are empty when the window has no hint or
// is gone.
std::pair<std::string, std::string> XClient::window_class(unsigned long window) {
    Display* d = dpy(display_);
    const WindowsMayVanish vanishing(d);
    XClassHint hint{};
    std::pair<std::string, std::string> names;
    if (!XGetClassHint(d, window, &hint)) return names;
    if (hint.res_name) names.first = hint.res_name;
    if (hint.res_class) names.second = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

// Sends the message a window manager sends for the close button. It only asks: the window's
// program decides whether to close.
void XClient::ask_to_close(unsigned long window) {
    Display* d = dpy(display_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window, whatever events it
    // selected.
    XSendEvent(d, window, False, NoEventMask, &e);
    XSync(d, False);
}

// Invisible means that every pixel of the cursor image has alpha 0; a single other one is enough
// for false. False also comes when XFixes or the image is not available.
bool XClient::pointer_invisible() {
    int event_base = 0, error_base = 0, major = 4, minor = 0;
    // XFixes expects a client to settle the version before its other requests.
    if (!XFixesQueryExtension(dpy(display_), &event_base, &error_base) || !XFixesQueryVersion(dpy(display_), &major, &minor))
        return false;
    XFixesCursorImage* cursor = XFixesGetCursorImage(dpy(display_));
    if (!cursor) return false;
    bool invisible = true;
    for (int i = 0; i < cursor->width * cursor->height; ++i)
        if ((cursor->pixels[i] >> 24) & 0xFF) invisible = false;
    XFree(cursor);
    return invisible;
}

bool XClient::window_manager_running() {
    Display* d = dpy(display_);
    return !long_property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

std::vector<unsigned long> XClient::listed_windows() {
    Display* d = dpy(display_);
    return long_property(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW);
}

// Bottom to top, unlike listed_windows(), which follows the order in which the windows were first
// mapped. Both are empty when no window manager keeps the properties.
std::vector<unsigned long> XClient::stacking() {
    Display* d = dpy(display_);
    return long_property(d, DefaultRootWindow(d), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

// 0 stands for no owner as well as for a window that is gone.
unsigned long XClient::transient_for(unsigned long window) {
    Display* d = dpy(display_);
    const WindowsMayVanish vanishing(d);
    Window owner = 0;
    return XGetTransientForHint(d, window, &owner) ? owner : 0;
}

// 0 when the property is missing or the window manager has stored no window in it.
unsigned long XClient::active_window() {
    Display* d = dpy(display_);
    const std::vector<unsigned long> active = long_property(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active.front();
}

// Atoms are turned into names such as _NET_WM_STATE_FULLSCREEN, so tests can compare text.
std::vector<std::string> XClient::states(unsigned long window) {
    Display* d = dpy(display_);
    const WindowsMayVanish vanishing(d);
    std::vector<std::string> names;
    for (const unsigned long atom : long_property(d, window, "_NET_WM_STATE", XA_ATOM))
        if (char* name = XGetAtomName(d, atom)) {
            names.emplace_back(name);
            XFree(name);
        }
    return names;
}

// Translates the window's own corner to the root. Its plain x and y would be relative to the frame
// once a window manager has put it inside one.
std::optional<std::pair<int, int>> XClient::position(unsigned long window) {
    Display* d = dpy(display_);
    const WindowsMayVanish vanishing(d);
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return std::nullopt;
    return std::pair{x, y};
}

}  // namespace display_test
