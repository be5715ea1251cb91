// Another client of the display that tries to get past the saver: it unmaps, moves, shapes,
// reparents and destroys the saver's window, sends it made-up input, kills its connections
// and floods it, and logs the keys that reach a window of its own.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

namespace display_test {

class Intruder {
public:
    static std::unique_ptr<Intruder> connect(const std::string& display);
    ~Intruder();
    Intruder(const Intruder&) = delete;
    Intruder& operator=(const Intruder&) = delete;

    // A window of its own that takes the keyboard's focus and counts the keys it gets.
    void open_key_log();
    int keys_logged();
    // Holds the keyboard (and the pointer) for a window of its own, as an open menu does.
    bool grab_input();
    // Holds the keyboard alone, for the key log window: every key it gets is logged.
    bool grab_keyboard_for_log();
    // Gives the keyboard's focus to the key log window again, as a desktop client may.
    void focus_key_log();
    void let_input_go();

    // The topmost window over the whole screen (the saver's cover), found as any client
    // can: inside the Composite Overlay Window when one is up, else among the root's
    // children; 0 when none.
    unsigned long find_cover();
    // The Composite Overlay Window, as the pointer shows it; 0 when none is up.
    unsigned long find_overlay();
    // A window of its own over the whole screen, override-redirect, in the colour.
    unsigned long open_own_top(std::uint32_t rgb);
    void raise(unsigned long window);
    void lower(unsigned long window);
    // Sets _NET_WM_WINDOW_OPACITY, which compositing managers honour, to a fraction.
    void set_opacity(unsigned long window, double opacity);
    bool has_property(unsigned long window, const std::string& name);

    void unmap(unsigned long window);
    void move(unsigned long window, int x, int y);
    void resize(unsigned long window, int width, int height);
    // Cuts the window down to a small rectangle at its top-left corner.
    void shape(unsigned long window);
    // Moves the window into an unmapped window of its own.
    void reparent_away(unsigned long window);
    void destroy(unsigned long window);
    // Sends key presses and releases, and button presses, with XSendEvent.
    void send_keys(unsigned long window, const std::string& keysym, int times);
    void send_buttons(unsigned long window, int times);
    // Presses and lets go of the first button this many times, as the real pointer would.
    void click_flood(int clicks);
    // Ends the X connections of the process, as xkill does for a client.
    bool kill_client_of(pid_t pid);

private:
    explicit Intruder(void* display) : display_(display) {}
    void* display_;
    unsigned long log_window_ = 0;
    int keys_ = 0;
};

}  // namespace display_test
