/*
 * Copies pixels of the root window or of a single window from the X server into a Surface, as
 * 0x00RRGGBB. Both captures clip to what source and surface share, fetch that part with XGetImage
 * and hand it to copy_image(), which copies whole words where the layout already matches and
 * otherwise converts pixel by pixel. They return true with the surface untouched when the clipped
 * part is empty, and false when the server gives no usable picture.
 */
#include "backend/x11/x11_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "backend/x11/base/x11_error_trap.h"

#include <bit>
#include <cstdint>
#include <memory>

namespace plat {
namespace {

struct ImageDestroyer {
    void operator()(XImage* i) const { XDestroyImage(i); }
};

// One colour component of a pixel, widened to 8 bits.
std::uint32_t component(unsigned long pixel, unsigned long mask) {
    // A zero mask would make max zero and the division below fail.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long max = mask >> shift;
    // For the 5-bit red mask 0xF800, shift is 11 and max 31: a field of 31 gives 255 and one of 16
    // gives 131.
    return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

bool is_xrgb(const XImage& image, const Visual& visual) {
    return image.bits_per_pixel == 32 && visual.red_mask == 0xFF0000 && visual.green_mask == 0xFF00 &&
           visual.blue_mask == 0xFF && image.byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
}

void copy_image(XImage& image, const Visual& visual, int dx, int dy, Surface& out) {
    const bool xrgb = is_xrgb(image, visual);
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* dst = out.row(dy + y) + dx;
        if (xrgb) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line);
            // The top byte holds no colour and may be anything, so it is cleared.
            for (int x = 0; x < image.width; ++x) dst[x] = src[x] & 0xFFFFFFu;
            continue;
        }
        for (int x = 0; x < image.width; ++x) {
            const unsigned long p = XGetPixel(&image, x, y);
            dst[x] = component(p, visual.red_mask) << 16 | component(p, visual.green_mask) << 8 | component(p, visual.blue_mask);
        }
    }
}

}  // namespace

bool capture_root_window(void* x_display, const Rect& area, Surface& out) {
    auto* display = static_cast<Display*>(x_display);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) return false;
    if (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor) return false;

    // Clipped in root coordinates: the surface's bounds are moved to area's corner first. With
    // area.left -100 the part starts at 0 and copy_image() gets dx 100, leaving the first 100
    // columns as they were.
    const Rect part = intersect(intersect(area, {0, 0, attributes.width, attributes.height}),
                                Rect{0, 0, out.width(), out.height()}.offset(area.left, area.top));
    if (part.empty()) return true;
    const std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(display, root, part.left, part.top,
                                                                  static_cast<unsigned>(part.width()),
                                                                  static_cast<unsigned>(part.height()), AllPlanes, ZPixmap));
    if (!image) return false;
    copy_image(*image, *attributes.visual, part.left - area.left, part.top - area.top, out);
    return true;
}

bool capture_window(void* x_display, unsigned long window, Surface& out) {
    auto* display = static_cast<Display*>(x_display);
    // The window may go at any moment; with the trap, a failed request makes the call return zero
    // or null instead of ending the program.
    const X11ErrorTrap trap;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    if (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor) return false;
    const Rect part = intersect({0, 0, attributes.width, attributes.height}, out.bounds());
    if (part.empty()) return true;
    const std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(display, window, 0, 0,
                                                                  static_cast<unsigned>(part.width()),
                                                                  static_cast<unsigned>(part.height()), AllPlanes, ZPixmap));
    if (!image) return false;
    copy_image(*image, *attributes.visual, 0, 0, out);
    return true;
}

Rect root_window_area(void* x_display) {
    auto* display = static_cast<Display*>(x_display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, DefaultRootWindow(display), &attributes)) return {};
    return {0, 0, attributes.width, attributes.height};
}

}  // namespace plat
