// How a saver started by its guardian or supervisor runs the program: in saver mode, the
// instance lock left to the process that started it, and the settings as it last read them.
#pragma once

#include "startup/startup.h"

namespace app {

// settings: the descriptor of control.ini's bytes as the starter read them (-1: none),
// read and closed here. again: a new saver after a fault, on a screen with no picture left
// for an intro to wipe.
plat::StartOptions guarded_start(const char* command, int settings, bool again);

}  // namespace app
