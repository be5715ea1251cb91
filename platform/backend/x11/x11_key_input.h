// Keys handed on as X key codes and modifier states, turned into the platform's input: the
// key messages, and the characters they type as the keyboard's layout and compose rules
// (dead keys, the Compose key) make them. Only this process's own input method is used, so
// what is typed (a password) reaches no input method server.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "backend/backend.h"
#include "backend/x11/x11_keymap.h"

namespace plat {

class X11KeyInput {
public:
    X11KeyInput(Display* display, Window window);
    ~X11KeyInput();
    X11KeyInput(const X11KeyInput&) = delete;
    X11KeyInput& operator=(const X11KeyInput&) = delete;

    // The events for one press or release, appended to out.
    void translate(bool press, unsigned keycode, unsigned state, std::vector<InputEvent>& out);

private:
    void typed_text(XKeyEvent& key, bool alt, std::vector<InputEvent>& out);

    Display* display_;
    Window window_;
    XIM method_ = nullptr;
    XIC context_ = nullptr;
    KeysDown down_;
};

}  // namespace plat
