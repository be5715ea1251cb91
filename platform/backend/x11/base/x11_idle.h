// The X server's own screen saver, which an idle watcher (xss-lock) answers by starting ours.
#pragma once

namespace plat {

// When the X server blanks the screen, ends that blanking the way user activity would, so
// that the saver is seen and the desktop can be captured. Not forced: a forced reset tells
// xss-lock to kill the saver it has just started. display: an X11 Display.
void end_server_blanking(void* display);

}  // namespace plat
