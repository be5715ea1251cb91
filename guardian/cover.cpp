#include "cover.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <utility>

#include "backend/x11/base/x11_hold.h"

namespace guardian {
namespace {

// The input itself comes through the grabs on the root window.
constexpr long kCoverEvents = StructureNotifyMask | VisibilityChangeMask | FocusChangeMask | PropertyChangeMask;
// Overlays destroyed under the window as it is made, before it is made on the root instead.
constexpr int kOverlayAttempts = 8;

}  // namespace

Cover::Cover(Display* display, Window root, int width, int height)
    : display_(display), root_(root), width_(width), height_(height), grab_(display, root) {}

Cover::Cover(Cover&& other) noexcept
    : display_(other.display_), root_(other.root_), window_(std::exchange(other.window_, 0)),
      hidden_(std::exchange(other.hidden_, 0)), width_(other.width_), height_(other.height_),
      grab_(std::move(other.grab_)), overlay_(std::move(other.overlay_)), backstop_(std::move(other.backstop_)),
      shape_base_(other.shape_base_) {}

Cover::~Cover() {
    if (window_) close();
    if (hidden_) XFreeCursor(display_, hidden_);
}

std::optional<Cover> Cover::open(Display* display, std::string& why) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) {
        why = "cannot read the root window";
        return std::nullopt;
    }
    Cover cover(display, root, attributes.width, attributes.height);
    cover.hidden_ = plat::x11_blank_cursor(display, root);
    int error_base = 0;
    if (!XShapeQueryExtension(display, &cover.shape_base_, &error_base)) cover.shape_base_ = -1;
    // The screen as it is, copied by the server: the window shows it from its first frame.
    const Pixmap picture = XCreatePixmap(display, root, static_cast<unsigned>(cover.width_),
                                         static_cast<unsigned>(cover.height_), static_cast<unsigned>(attributes.depth));
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    values.graphics_exposures = False;
    const GC gc = XCreateGC(display, root, GCSubwindowMode | GCGraphicsExposures, &values);
    XCopyArea(display, root, picture, gc, 0, 0, static_cast<unsigned>(cover.width_), static_cast<unsigned>(cover.height_), 0, 0);
    XFreeGC(display, gc);
    // Taken after the picture: the overlay is mapped as it is given.
    if (auto overlay = Overlay::take(display, root);
        overlay && (overlay->drawn_by_compositor() || !Overlay::compositing_manager_runs(display)))
        cover.overlay_.emplace(std::move(*overlay));
    if (cover.overlay_) cover.backstop_.emplace(display, root, cover.width_, cover.height_);
    cover.make_window(picture);
    // The window keeps its background; the server frees it when that changes.
    XFreePixmap(display, picture);
    return cover;
}

void Cover::make_window(Pixmap background) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = background;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    attributes.event_mask = kCoverEvents;
    attributes.cursor = hidden_;
    const unsigned long mask = CWOverrideRedirect | (background ? CWBackPixmap : CWBackPixel) | CWEventMask | CWCursor;
    for (int attempt = 0;; ++attempt) {
        window_ = XCreateWindow(display_, parent(), 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                                0, CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
        // Another client may destroy the overlay between the server's answer and this
        // request: then the window was never made, and no event would tell. Once it is
        // made, its own events tell of its end.
        XWindowAttributes made{};
        if (!overlay_ || XGetWindowAttributes(display_, window_, &made)) break;
        if (attempt == kOverlayAttempts) {
            overlay_.reset();
            backstop_.reset();
        } else {
            overlay_->refresh();
        }
    }
    XStoreName(display_, window_, "Olvenar: Dad 4");
    XClassHint hint{const_cast<char*>("olvenar"), const_cast<char*>("Olvenar")};
    XSetClassHint(display_, window_, &hint);
    if (shape_base_ >= 0) XShapeSelectInput(display_, window_, ShapeNotifyMask);
    XMapRaised(display_, window_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
}

void Cover::raise() {
    if (overlay_ && !overlay_->drawn_by_compositor() && Overlay::compositing_manager_runs(display_)) leave_overlay();
    XRaiseWindow(display_, window_);
    if (backstop_) backstop_->raise();
    grab_.check();
}

bool Cover::root_window_changed(const XEvent& e) {
    if (e.xany.window != root_) return false;
    Window subject = 0;
    switch (e.type) {
    case MapNotify: subject = e.xmap.window; break;
    case ConfigureNotify: subject = e.xconfigure.window; break;
    case CirculateNotify: subject = e.xcirculate.window; break;
    case CreateNotify:
    case DestroyNotify:
    case UnmapNotify:
    case ReparentNotify:
    case GravityNotify:
        // The cover's own are answered as its own window hears of them.
        return true;
    default: return false;
    }
    if (subject == root_) return false;  // the root's own size
    if (subject == window_ || (backstop_ && subject == backstop_->window())) return true;
    if (backstop_) backstop_->raise();
    else if (window_) XRaiseWindow(display_, window_);
    return true;
}

void Cover::leave_overlay() {
    // Out before the overlay is given back: the server destroys it, and what is in it, once
    // no client holds it.
    XReparentWindow(display_, window_, root_, 0, 0);
    XMapRaised(display_, window_);
    overlay_.reset();
    backstop_.reset();
}

void Cover::lost_hold() {
    // Unmapped or reparented: map, raise and focus again. The grabs are the root's and stay.
    XMapRaised(display_, window_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
}

void Cover::drop_property(Atom property) {
    for (const char* own : {"WM_NAME", "WM_CLASS", "_NET_WM_ICON"})
        if (property == XInternAtom(display_, own, False)) return;
    XDeleteProperty(display_, window_, property);
}

// Uses width_ and height_ as they stand, so a new root size must be stored before the call.
void Cover::cover_root() {
    XWindowChanges changes{};
    changes.x = 0;
    changes.y = 0;
    changes.width = width_;
    changes.height = height_;
    changes.border_width = 0;
    changes.stack_mode = Above;
    XConfigureWindow(display_, window_, CWX | CWY | CWWidth | CWHeight | CWBorderWidth | CWStackMode, &changes);
}

CoverEvent Cover::handle(const XEvent& e) {
    // Events another client made up and sent are no one's input and no change.
    if (e.xany.send_event) return CoverEvent::Nothing;
    if (grab_.handle(e)) return CoverEvent::Nothing;
    if (overlay_ && overlay_->handle(e)) return CoverEvent::Nothing;
    if (backstop_ && backstop_->handle(e)) return CoverEvent::Nothing;
    if (root_window_changed(e)) return CoverEvent::Nothing;
    if (shape_base_ >= 0 && e.type == shape_base_ + ShapeNotify) {
        if (e.xany.window == window_) {
            // Unshaped again, for what it shows and for what reaches it.
            XShapeCombineMask(display_, window_, ShapeBounding, 0, 0, None, ShapeSet);
            XShapeCombineMask(display_, window_, ShapeClip, 0, 0, None, ShapeSet);
            XShapeCombineMask(display_, window_, ShapeInput, 0, 0, None, ShapeSet);
        }
        return CoverEvent::Nothing;
    }
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        return CoverEvent::Input;
    case ConfigureNotify:
        if (e.xconfigure.window == root_) {
            if (e.xconfigure.width != width_ || e.xconfigure.height != height_) {
                width_ = e.xconfigure.width;
                height_ = e.xconfigure.height;
                cover_root();
                if (backstop_) backstop_->resize(width_, height_);
            }
        } else if (e.xconfigure.window == window_ &&
                   (e.xconfigure.x != 0 || e.xconfigure.y != 0 || e.xconfigure.width != width_ ||
                    e.xconfigure.height != height_ || e.xconfigure.border_width != 0)) {
            cover_root();
        }
        return CoverEvent::Nothing;
    case ReparentNotify:
        if (e.xreparent.window == window_ && e.xreparent.parent != parent()) {
            XReparentWindow(display_, window_, parent(), 0, 0);
            lost_hold();
        }
        return CoverEvent::Nothing;
    case UnmapNotify:
        if (e.xunmap.window == window_) lost_hold();
        return CoverEvent::Nothing;
    case VisibilityNotify:
        if (e.xvisibility.window == window_ && e.xvisibility.state != VisibilityUnobscured) raise();
        return CoverEvent::Nothing;
    case FocusOut:
        // The focus moving because of a grab, or inside the window, takes nothing away.
        if (e.xfocus.window == window_ && e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab &&
            e.xfocus.detail != NotifyInferior)
            XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        return CoverEvent::Nothing;
    case PropertyNotify:
        if (e.xproperty.window == window_ && e.xproperty.state == PropertyNewValue) drop_property(e.xproperty.atom);
        return CoverEvent::Nothing;
    case DestroyNotify:
        if (e.xdestroywindow.window != window_) return CoverEvent::Nothing;
        // The overlay may have gone with it: the new window goes into the server's present one.
        if (overlay_) overlay_->refresh();
        make_window(None);
        return CoverEvent::Destroyed;
    default:
        return CoverEvent::Nothing;
    }
}

// Changing the background repaints nothing: the picture stays visible until the area is cleared or
// drawn over.
void Cover::let_picture_go() {
    XSetWindowBackground(display_, window_, BlackPixel(display_, DefaultScreen(display_)));
}

void Cover::blacken() {
    // The background goes black first, because XClearWindow paints with it and would otherwise
    // bring the desktop's picture back.
    let_picture_go();
    XClearWindow(display_, window_);
    XDefineCursor(display_, window_, hidden_);
}

void Cover::close() {
    grab_.release();
    XDestroyWindow(display_, window_);
    window_ = 0;
    overlay_.reset();
    backstop_.reset();
    XSync(display_, False);
}

}  // namespace guardian
