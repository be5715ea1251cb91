// SIGINT and SIGTERM end the program as a quit with exit code 0.
#pragma once

namespace plat {

// SDL's own handlers turn both into its quit event, which also wakes its wait; it installs
// them only over the default action. A saver started in the background of a script
// inherits "ignore" for SIGINT, and must still end on it: that goes back to the default.
// Call before SDL's start.
void let_sdl_take_termination_signals();

}  // namespace plat
