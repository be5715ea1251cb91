// The help window: a topic's title and text, scrolled by keys and by its scroll bar.
#pragma once

#include "help/help_file.h"
#include "win.h"

namespace plat::help {

// Shows the topic in the program's help window, making the window on first use; false when
// no window or no font could be made.
bool show_topic(const Topic& topic);
void close_viewer();

}  // namespace plat::help
