// The tests' own Wayland client: reads every output with screencopy, types through a virtual
// keyboard with a keymap of its own and moves and clicks a virtual pointer, as a person at
// the machine would; and tells which protocols the compositor offers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "x_client.h"  // Picture and what judges one

namespace wayland_test {

using display_test::Picture;

struct Output {
    std::string name;  // HEADLESS-1; empty where the compositor does not say
    int x = 0, y = 0;  // in the compositor's layout
    int width = 0, height = 0;
};

class WaylandClient {
public:
    // Connects to the socket (a full path) and plugs a virtual keyboard and pointer in; none
    // when it cannot connect.
    static std::unique_ptr<WaylandClient> connect(const std::string& socket);
    ~WaylandClient();
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;

    // Whether the compositor offers the global interface ("ext_session_lock_manager_v1").
    bool offers(const std::string& interface);
    // The outputs as they stand now, left to right.
    std::vector<Output> outputs();
    // What the output shows, without the pointer; none when it is gone or the copy failed.
    std::optional<Picture> screenshot(const Output& output);
    // Every output's picture, in the order of outputs(); empty when one failed.
    std::vector<Picture> screenshots();

    // Presses and releases the key of the XKB keysym name ("Return", "a", "adiaeresis"),
    // holding Shift where the keymap puts the symbol on the second level.
    void key(const std::string& keysym);
    // Types text (ASCII) key by key.
    void type(const std::string& text);
    // Moves the pointer by a relative amount, in the layout's pixels, or to a point of it.
    void move_by(double dx, double dy);
    void move_to(int x, int y);
    // Presses and releases the left button.
    void click();

    struct State;  // the connection and its objects

private:
    explicit WaylandClient(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

// A PNG of the picture, for looking at a failure; false when it cannot be written.
bool write_png(const std::string& file, const Picture& picture);
std::optional<Picture> read_png(const std::string& file);

}  // namespace wayland_test
