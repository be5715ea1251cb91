// The saver's supervisor on Wayland, the guardian's role where the compositor holds the
// screen: it runs the Wayland saver as its child, which takes the session lock, and starts
// a new one that takes the lock over whenever it fails (a signal, a hang, an exit without
// leave), with protection on or off; the compositor keeps the session locked meanwhile. It
// draws nothing and loads no fonts: a fault of the drawing cannot reach it.
#pragma once

#include "guard.h"

namespace guardian {

enum class WaylandCoverKind {
    Lock,     // ext-session-lock-v1
    Overlay,  // unprotected, on the layer shell: a fault ends it as on X11
};

// The exit code: 0 once the saver ended by its own rules or the supervisor was asked to end.
int supervise_wayland(const GuardOptions& options, WaylandCoverKind cover);

}  // namespace guardian
