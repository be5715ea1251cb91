// The help engine's part of the platform state: the one help window of the program.
#pragma once

#include <memory>
#include <optional>

#include "gdi/font.h"
#include "help/help_file.h"
#include "help/help_layout.h"
#include "kernel/state_part.h"
#include "win.h"

namespace plat {

struct HelpState {
    HWND viewer = 0;  // 0 while no help window is open
    std::optional<help::Topic> topic;
    help::Layout layout;
    int scroll = 0;  // pixels of the text scrolled off the top
    int drag = -1;   // while the thumb is dragged: where in it the pointer holds it
    std::unique_ptr<Font> body_font;
    std::unique_ptr<Font> title_font;
};

// The running platform's help part.
inline HelpState& help_state() { return current_part<HelpState>("help"); }

}  // namespace plat
