// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program as a quit with exit code 0, through
// its own loop, so that its clean-up runs.
#pragma once

namespace plat {

// Installs the handlers, before the display is opened.
// SIGINT is caught even when it came ignored (a saver started in the background of a
// script inherits that and must still end on it); SIGHUP keeps an ignore it came with,
// which is how nohup asks the program to outlive its terminal.
void catch_termination_signals();

// Whether one of them has come since the last asking.
bool termination_requested();

// Readable once one of them has come: a wait on the display's connection watches it too.
int termination_fd();

}  // namespace plat
