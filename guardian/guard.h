// The guardian's run: it covers the screen, holds the input, runs the saver as its child and
// opens the screen again only when the saver says that its own rules let it close and then
// ends cleanly. Anything else is a failure of the saver: with protection off the guardian
// ends, with protection on the screen stays covered and held, and a new saver is started.
#pragma once

#include <X11/Xlib.h>

#include <filesystem>

namespace guardian {

struct GuardOptions {
    std::filesystem::path program;      // the saver's program
    std::filesystem::path profile_dir;  // where control.ini lives
    std::filesystem::path instance_lock;
};

// The exit code: 0 once the saver let the screen go or the guardian was asked to end.
int guard_screen(Display* display, const GuardOptions& options);

}  // namespace guardian
