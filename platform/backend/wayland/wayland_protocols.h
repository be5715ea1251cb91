// The client code wayland-scanner made for the protocols the saver speaks.
#pragma once

#include <wayland-client.h>

#include "ext-session-lock-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
// The layer shell names a parameter `namespace`, which C++ reserves.
#define namespace name_space
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
