// The screen surface's pixels in memory that the X server shares (MIT-SHM): the server
// writes the desktop's picture straight into them and reads what changed straight from
// them, so that nothing is copied in the program on the way to the display.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "geometry/geometry.h"

namespace plat {

class SharedScreen {
public:
    // An image of width x height pixels on display (an X11 Display). None where the server
    // cannot share memory with the program (a remote display) or its pixels are not the
    // surface's 32-bit XRGB.
    static std::unique_ptr<SharedScreen> create(void* display, int width, int height);
    ~SharedScreen();
    SharedScreen(const SharedScreen&) = delete;
    SharedScreen& operator=(const SharedScreen&) = delete;

    std::span<std::uint32_t> pixels();
    // Reads what the root window shows at area (desktop coordinates, the image's size) into
    // the image; false when the area is not all on the root window or cannot be read.
    bool capture(const Rect& area);
    // Whether the window takes the image's pixels as they are (the same depth).
    bool suits(unsigned long window) const;
    // Puts part r of the image on the window, at (x, y) of the window.
    void put(unsigned long window, const Rect& r, int x, int y);
    // Fills r of the window with an XRGB colour, in the server.
    void fill(unsigned long window, const Rect& r, std::uint32_t xrgb);
    // Waits until the server has read everything put: the program may then draw again over
    // what it read. Once per presentation, not per part.
    void sync();

private:
    struct Parts;
    explicit SharedScreen(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace plat
