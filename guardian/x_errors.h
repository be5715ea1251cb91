// The X server's errors for the guardian's requests outside a trap (backend/x11/base's
// X11ErrorTrap, which the making of the cover runs in): another client's requests on the
// cover (destroying it, reparenting it) make errors that the guardian answers through the
// events. They are counted, and told at a bounded rate.
#pragma once

namespace guardian {

// Installs the handler that counts them, and tells the first and then at most one line
// every few seconds on standard error.
void count_x_errors();

}  // namespace guardian
