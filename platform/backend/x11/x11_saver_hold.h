// The saver's window stays mapped, above every other window, and holds the keyboard and
// the pointer while it runs, so that no other program receives what is typed or clicked to
// end it, whatever another X client does to it.
#pragma once

#include <X11/Xlib.h>

namespace plat {

class SaverHold {
public:
    SaverHold(Display* display, Window window);
    ~SaverHold();  // lets the input go
    SaverHold(const SaverHold&) = delete;
    SaverHold& operator=(const SaverHold&) = delete;

    // Takes the keyboard and the pointer, waiting a moment while another program holds
    // them; false, said in one line on stderr, when that cannot be done.
    bool grab();
    // Answers what the X server reports about the window: unmapped, it is mapped and
    // raised again and grabs again; covered, it is raised; when the focus moved, it takes
    // the focus back and probes its grabs. False when it could not hold on.
    bool keep(const XEvent& e);

private:
    // Maps and raises the window, gives it the focus and grabs again.
    bool take_back();

    Display* display_;
    Window window_;
};

}  // namespace plat
