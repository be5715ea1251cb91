#include "root_grab.h"

#include <X11/XKBlib.h>

#include <cstdio>
#include <cstring>

#include "backend/x11/base/x11_hold.h"

namespace guardian {
namespace {

constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// What the keymap's private XFree86 actions can do to a grab: "Ungrab" breaks every active
// grab, "ClsGrb" kills the grabbing client.
struct GrabBreakers {
    bool ungrab = false;
    bool kill = false;
};

GrabBreakers keymap_breakers(Display* display) {
    GrabBreakers found;
    XkbDescPtr keymap = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask, XkbUseCoreKbd);
    if (!keymap) return found;
    if (keymap->server && keymap->server->key_acts) {
        for (int key = keymap->min_key_code; key <= keymap->max_key_code; ++key) {
            const int count = XkbKeyNumActions(keymap, key);
            if (!XkbKeyHasActions(keymap, key)) continue;
            const XkbAction* actions = XkbKeyActionsPtr(keymap, key);
            for (int i = 0; i < count; ++i) {
                if (actions[i].type != XkbSA_XFree86Private) continue;
                const auto* data = reinterpret_cast<const char*>(actions[i].any.data);
                found.ungrab = found.ungrab || std::strncmp(data, "Ungrab", XkbAnyActionDataSize) == 0;
                found.kill = found.kill || std::strncmp(data, "ClsGrb", XkbAnyActionDataSize) == 0;
            }
        }
    }
    XkbFreeKeyboard(keymap, 0, True);
    return found;
}

bool is_ungrab(const XEvent& e) {
    switch (e.type) {
    case FocusIn:
    case FocusOut: return e.xfocus.mode == NotifyUngrab;
    case EnterNotify:
    case LeaveNotify: return e.xcrossing.mode == NotifyUngrab;
    default: return false;
    }
}

}  // namespace

RootGrab::RootGrab(Display* display, Window root) : display_(display), root_(root) {
    // A grab that ends sends focus and crossing events to its window; other clients may
    // select the same on the root. The root's size, and its other windows mapped and
    // restacked, are the cover's to answer.
    XSelectInput(display_, root_,
                 StructureNotifyMask | SubstructureNotifyMask | FocusChangeMask | EnterWindowMask | LeaveWindowMask);
    look_at_keymap();
}

bool RootGrab::take(std::string& why) {
    if (!keyboard_) {
        const int status = XGrabKeyboard(display_, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        keyboard_ = status == GrabSuccess;
        if (!keyboard_) why = std::string("keyboard (") + plat::x11_grab_failure(status) + ")";
        keyboard_elsewhere_ = !keyboard_;
    }
    if (!pointer_) {
        // No cursor of the grab's own: the cover's, which the saver shows and hides.
        const int status = XGrabPointer(display_, root_, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None,
                                        None, CurrentTime);
        pointer_ = status == GrabSuccess;
        if (!pointer_ && keyboard_) why = std::string("pointer (") + plat::x11_grab_failure(status) + ")";
    }
    return holds();
}

void RootGrab::check() {
    // Grabbing again what this client holds succeeds and changes nothing; a grab broken
    // since fails (another client took it) or is taken back.
    keyboard_ = pointer_ = false;
    std::string why;
    take(why);
}

bool RootGrab::handle(const XEvent& e) {
    if (e.type == MappingNotify) {
        look_at_keymap();
        return false;
    }
    if (!is_ungrab(e) || (e.xany.window != root_ && e.type != FocusIn && e.type != FocusOut)) return false;
    // Another client's grab ending tells the same: the next attempt finds out.
    keyboard_ = pointer_ = false;
    return true;
}

void RootGrab::release() {
    XUngrabKeyboard(display_, CurrentTime);
    XUngrabPointer(display_, CurrentTime);
    keyboard_ = pointer_ = false;
    keyboard_elsewhere_ = false;
}

void RootGrab::look_at_keymap() {
    if (told_keymap_) return;
    const GrabBreakers breakers = keymap_breakers(display_);
    if (!breakers.ungrab && !breakers.kill) return;
    told_keymap_ = true;
    std::fprintf(stderr,
                 "olvenar: the keymap has %s (XKB option grab:break_actions): a key combination can %s; "
                 "the grabs are taken again at once, but other programs may get keys meanwhile\n",
                 breakers.ungrab && breakers.kill ? "XF86Ungrab and XF86ClearGrab"
                 : breakers.ungrab                ? "XF86Ungrab"
                                                  : "XF86ClearGrab",
                 breakers.kill ? "end the screen saver's connection and uncover the screen"
                               : "break the screen saver's grabs");
}

}  // namespace guardian
