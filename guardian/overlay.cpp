#include "overlay.h"

#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>

#include <string>
#include <utility>

namespace guardian {

std::optional<Overlay> Overlay::take(Display* display, Window root) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XCompositeQueryExtension(display, &event_base, &error_base)) return std::nullopt;
    XCompositeQueryVersion(display, &major, &minor);
    if (major == 0 && minor < 3) return std::nullopt;
    Overlay overlay(display, root);
    int shape_errors = 0;
    if (!XShapeQueryExtension(display, &overlay.shape_base_, &shape_errors)) overlay.shape_base_ = -1;
    overlay.refresh();
    if (!overlay.window_) return std::nullopt;
    return overlay;
}

Overlay::Overlay(Overlay&& other) noexcept
    : display_(other.display_), root_(other.root_), window_(std::exchange(other.window_, 0)),
      references_(std::exchange(other.references_, 0)), input_(std::exchange(other.input_, nullptr)),
      shape_base_(other.shape_base_), drawn_by_compositor_(other.drawn_by_compositor_) {}

Overlay::~Overlay() {
    if (!display_) return;
    if (window_ && input_) {
        // A compositing manager's overlay passes input through: as it was.
        XShapeCombineRegion(display_, window_, ShapeInput, 0, 0, input_, ShapeSet);
    }
    if (input_) XDestroyRegion(input_);
    for (; references_ > 0; --references_) XCompositeReleaseOverlayWindow(display_, root_);
}

void Overlay::refresh() {
    const Window now = XCompositeGetOverlayWindow(display_, root_);
    ++references_;
    if (!now || now == window_) return;
    window_ = now;
    prepare();
}

void Overlay::prepare() {
    if (!input_) {
        // What another client (a compositing manager) set, to give back.
        input_ = XCreateRegion();
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(display_, window_, ShapeInput, &count, &ordering);
        for (int i = 0; i < count; ++i) XUnionRectWithRegion(&rects[i], input_, input_);
        if (rects) XFree(rects);
        // A new overlay takes input over the whole screen; a compositing manager's does not.
        XWindowAttributes a{};
        XRectangle all{};
        XGetWindowAttributes(display_, window_, &a);
        XClipBox(input_, &all);
        drawn_by_compositor_ = count != 1 || all.x != 0 || all.y != 0 || all.width != a.width || all.height != a.height;
    }
    // The default shape: the whole window.
    XShapeCombineMask(display_, window_, ShapeInput, 0, 0, None, ShapeSet);
    XSelectInput(display_, window_, StructureNotifyMask);
    if (shape_base_ >= 0) XShapeSelectInput(display_, window_, ShapeNotifyMask);
    XMapWindow(display_, window_);
}

bool Overlay::compositing_manager_runs(Display* display) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

bool Overlay::handle(const XEvent& e) {
    if (!window_ || e.xany.window != window_) return false;
    switch (e.type) {
    case UnmapNotify:
        XMapWindow(display_, window_);
        return true;
    case DestroyNotify:
        window_ = 0;
        refresh();
        return true;
    case ReparentNotify:
        if (e.xreparent.parent != root_) XReparentWindow(display_, window_, root_, 0, 0);
        XMapWindow(display_, window_);
        return true;
    case ConfigureNotify:
        if (e.xconfigure.x != 0 || e.xconfigure.y != 0) XMoveWindow(display_, window_, 0, 0);
        return true;
    default:
        // Shaped by another client: the desktop would show where it is cut away, and the
        // pointer would no longer be over the cover where input passes through. The whole
        // window again (no event when it already is).
        if (shape_base_ >= 0 && e.type == shape_base_ + ShapeNotify)
            XShapeCombineMask(display_, window_, reinterpret_cast<const XShapeEvent&>(e).kind, 0, 0, None, ShapeSet);
        return true;
    }
}

}  // namespace guardian
