// The guardian's hold of the keyboard and the pointer: active grabs on the root window,
// which no client can unmap, destroy or reparent, with every event reported to the
// guardian (owner_events False). Whatever another client does to the cover, no key goes
// free. A grab can still be broken by the server itself (an XKB Ungrab action); it is
// taken again at once after the focus event that tells of it, and at every check.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace guardian {

class RootGrab {
public:
    RootGrab(Display* display, Window root);
    RootGrab(RootGrab&&) = default;
    RootGrab& operator=(RootGrab&&) = delete;
    RootGrab(const RootGrab&) = delete;

    // Takes whichever of the two it does not hold; true when it holds both. The reason for
    // the one it could not take in why.
    bool take(std::string& why);
    // Asks the server again for both: a grab already held is kept, one lost is noticed.
    void check();
    bool holds() const { return keyboard_ && pointer_; }
    // The last attempt on the keyboard failed: another client holds it.
    bool keyboard_elsewhere() const { return keyboard_elsewhere_; }
    // The events of the grabs' own windows that tell of a grab ended; true when it was one.
    bool handle(const XEvent& event);
    void release();

private:
    // Tells once on standard error when the keymap lets a key break or kill the grabs.
    void look_at_keymap();

    Display* display_;
    Window root_;
    bool keyboard_ = false;
    bool pointer_ = false;
    bool keyboard_elsewhere_ = false;
    bool told_keymap_ = false;
};

}  // namespace guardian
