// The one narrow seam below the platform: present pixels, wait for input or time, read the
// clock, move the pointer. A backend is the virtual screen of the tests or the real display.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "geometry/geometry.h"
#include "geometry/surface.h"

namespace plat {

// The classic desktop's logical resolution, which its pixel sizes were made for.
constexpr int kDefaultDpi = 96;

enum class InputKind {
    KeyDown,      // vk, alt, repeat
    KeyUp,        // vk, alt
    Char,         // ch: a Windows-1252 character typed
    PointerMove,  // x, y: the pointer's new place
    ButtonDown,   // button at the pointer
    ButtonUp,
    FocusLost,    // another program took the keyboard
    FocusGained,
    Quit,         // the session ends the program (a signal, a lost display): exit_code
    ScreenResized,  // x, y: the screen's new width and height
    Close,        // the desktop asks to close the top-level window `window` (its close button)
};

// The wheel's notches and the side buttons are buttons too: pressing one is input.
enum class Button { Left, Right, Middle, WheelUp, WheelDown, WheelLeft, WheelRight, Side };

struct InputEvent {
    InputKind kind = InputKind::PointerMove;
    unsigned vk = 0;
    unsigned char ch = 0;
    bool alt = false;
    bool repeat = false;
    int x = 0;
    int y = 0;
    Button button = Button::Left;
    int exit_code = 0;
    int window = 0;
};

// A window of another program on the desktop: the backend's own name for it, and where its
// client area lies on the screen.
struct DesktopWindow {
    std::uint64_t id = 0;
    Rect client;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
    // The screen's logical dots per inch, which turn points into pixels.
    virtual int logical_dpi() const { return kDefaultDpi; }
    // Where the screen surface keeps its pixels: storage of the backend's, as large as the
    // screen, that lives as long as the backend; empty for pixels of the surface's own.
    virtual std::span<std::uint32_t> screen_storage() { return {}; }
    // What the screen shows before the program starts, put into the screen surface.
    virtual void capture_desktop(Surface& screen) = 0;
    // Whether the desktop around the program's windows is ever shown: the platform keeps a
    // copy of the desktop's picture for the parts that windows uncover only when it is.
    virtual bool shows_desktop() const { return true; }

    // Milliseconds since the program's entry was called, on a monotonic clock.
    virtual std::uint64_t now_ms() = 0;
    // The calendar time in seconds since 1970.
    virtual std::int64_t calendar_seconds() = 0;

    // The next input that has arrived, without waiting.
    virtual std::optional<InputEvent> poll() = 0;
    // Sleeps until input arrives or the deadline (in now_ms terms) passes; none: no deadline.
    virtual void wait(std::optional<std::uint64_t> deadline_ms) = 0;
    // Whether the session has asked the program to end (a signal), for waits outside the
    // backend's own, such as for a file lock, to give up.
    virtual bool quit_pending() { return false; }

    // Shows what changed on the screen surface.
    virtual void present(const Surface& screen, std::span<const Rect> changed) = 0;
    // Called after every timer message has been handled.
    virtual void tick_handled(const Surface&) {}
    // Called once the program's entry has returned, with the screen as it was left.
    virtual void program_ended(const Surface&) {}
    // The program has read the text of a password box (to check it). A guarded backend keeps
    // the last one, wiped when the next comes, and hands it to its guardian with the leave to
    // end: the guardian checks the password again itself.
    virtual void password_read(std::string_view /*text*/) {}

    virtual void pointer(int& x, int& y) const = 0;
    // Whether the pointer's place is known. A display that learns it only when the pointer
    // first moves over the program (Wayland) says no until then, and the platform holds back
    // the moves that windows coming and going make at the pointer, so that the first place
    // a window hears of is the pointer's own.
    virtual bool pointer_placed() const { return true; }
    virtual void set_pointer(int x, int y) = 0;
    virtual void show_pointer(bool visible) = 0;

    // The program's windows as the desktop should see them: the screen-covering saver, or
    // top-level windows of their own.
    virtual void top_level_shown(int /*handle*/, const Rect& /*rect*/, bool /*topmost*/) {}
    virtual void top_level_hidden(int /*handle*/) {}
    // What the desktop shows of a top-level window before it is shown: its title
    // (Windows-1252) and the top-level window it belongs to (0: none).
    virtual void top_level_named(int /*handle*/, std::string_view /*title*/, int /*owner*/) {}
    // The desktop's active window when the program starts, if it is another program's.
    virtual std::optional<DesktopWindow> desktop_active_window() { return std::nullopt; }
    // Before a top-level window is shown: it belongs to that window of another program, and
    // the desktop keeps it above that one.
    virtual void top_level_owned_by_desktop(int /*handle*/, std::uint64_t /*desktop_window*/) {}
};

}  // namespace plat
