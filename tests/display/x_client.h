// The tests' own X11 client: paints the root window, reads the screen back, and looks at
// the windows, grabs and pointer another program made.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace display_test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top to bottom

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Picture part(int x, int y, int w, int h) const;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// A picture in which neighbouring pixels differ, so that any shift or loss shows.
Picture test_pattern(int width, int height);

// How many pixels of the picture are of the colour.
int pixels_of(const Picture& p, std::uint32_t rgb);
// Rows with more than wider_than pixels of the active caption's navy: a dialog is up and
// active.
int navy_rows(const Picture& p, int wider_than);

struct TopWindow {
    unsigned long id = 0;
    bool override_redirect = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XClient {
public:
    static std::unique_ptr<XClient> connect(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    int width() const;
    int height() const;
    // The desktop's picture: the root window's background.
    void set_root_picture(const Picture& picture);
    void set_root_colour(std::uint32_t rgb);
    // Covers a part of the screen with a window of this client's own for a moment, so that
    // what lies below must be drawn again.
    void flash_window(int x, int y, int width, int height, std::uint32_t rgb);
    // What the screen shows.
    Picture screenshot(int x, int y, int width, int height);
    Picture screenshot() { return screenshot(0, 0, width(), height()); }

    // The mapped children of the root window: the top-level windows; while the Composite
    // Overlay Window is up (no compositing manager draws into it in these tests), the windows
    // inside it instead, which hide all the others.
    std::vector<TopWindow> viewable_windows();
    // Whether another client holds the keyboard or the pointer (this one's grab fails so).
    bool keyboard_held_elsewhere();
    bool pointer_held_elsewhere();
    // The size of the first icon in the window's _NET_WM_ICON.
    std::optional<std::pair<int, int>> icon_size(unsigned long window);
    // Puts a key for the keysym (such as "adiaeresis") on the keyboard, on a key that has
    // none, so that xdotool can press it; false when every key has one.
    bool add_key(const std::string& keysym);
    // Gives the keyboard focus to a window of this client's own, as another program would.
    void take_focus();
    // Maps a window of this client's own, an ordinary one, which stays while the client does.
    unsigned long open_window(int x, int y, int width, int height);
    // Grabs the keyboard for a window of this client's own, as an open menu does.
    bool take_keyboard(unsigned long own_window);
    void let_keyboard_go();
    void close_window(unsigned long window);
    // The window's title as the desktop shows it (_NET_WM_NAME, UTF-8).
    std::string title(unsigned long window);
    // The window's class (WM_CLASS): its instance and class names, by which the desktop
    // finds its entry.
    std::pair<std::string, std::string> window_class(unsigned long window);
    // Asks the window's program to close it, as a window manager's close button does.
    void ask_to_close(unsigned long window);
    // Whether the pointer's shape is wholly transparent.
    bool pointer_invisible();

    // What a window manager tells the desktop: whether one runs, the windows it lists for
    // task bars and window switchers, the active one, a window's states (atom names).
    bool window_manager_running();
    std::vector<unsigned long> listed_windows();
    unsigned long active_window();
    // The listed windows from bottom to top (_NET_CLIENT_LIST_STACKING).
    std::vector<unsigned long> stacking();
    // The window a window belongs to (WM_TRANSIENT_FOR); 0 when none.
    unsigned long transient_for(unsigned long window);
    std::vector<std::string> states(unsigned long window);
    // Where a window's top-left corner is on the screen, inside a window manager's frame too.
    std::optional<std::pair<int, int>> position(unsigned long window);

private:
    explicit XClient(void* display) : display_(display) {}
    void* display_;
};

}  // namespace display_test
