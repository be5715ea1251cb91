#include "backend/x11/x11_shared_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <bit>
#include <system_error>
#include <thread>

#include "backend/x11/base/x11_error_trap.h"

namespace plat {
namespace {

// A DirectColor visual is taken with a colour map that leaves each component as it is.
bool is_xrgb(const Visual& v) {
    return (v.c_class == TrueColor || v.c_class == DirectColor) && v.red_mask == 0xFF0000 && v.green_mask == 0xFF00 && v.blue_mask == 0xFF;
}

// The server's pixels at the screen's depth are the surface's: 32 bits, XRGB, in this
// machine's byte order.
bool takes_xrgb(Display* display) {
    const int screen = DefaultScreen(display);
    if (!is_xrgb(*DefaultVisual(display, screen))) return false;
    if (ImageByteOrder(display) != (std::endian::native == std::endian::little ? LSBFirst : MSBFirst)) return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool fits = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == DefaultDepth(display, screen)) fits = formats[i].bits_per_pixel == 32;
    if (formats) XFree(formats);
    return fits;
}

// A fault for each page of a fresh segment is slow (microseconds each, thousands of pages):
// the pages are made and mapped in bulk instead, from the segment's end, while the server
// fills it with the desktop's picture from its start; the two meet in the middle. Kernels
// before 5.14 refuse, and the faults come as before.
void map_pages(char* start, std::size_t bytes) {
    constexpr std::size_t kStep = std::size_t{1} << 20;
    for (std::size_t end = bytes; end > 0;) {
        const std::size_t begin = end > kStep ? end - kStep : 0;
        if (::madvise(start + begin, end - begin, MADV_POPULATE_WRITE) != 0) return;
        end = begin;
    }
}

}  // namespace

struct SharedScreen::Parts {
    Display* display = nullptr;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    GC gc = nullptr;
    bool attached = false;
    std::uint32_t foreground = 0;  // the GC's, which starts black
    std::thread mapping;  // maps the segment's pages into this process while the server fills them

    ~Parts() {
        if (mapping.joinable()) mapping.join();
        if (attached) {
            XShmDetach(display, &segment);
            XSync(display, False);
        }
        if (image) {
            image->data = nullptr;  // the segment's, detached below
            XDestroyImage(image);
        }
        if (gc) XFreeGC(display, gc);
        if (segment.shmaddr && segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
    }
};

SharedScreen::SharedScreen(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

SharedScreen::~SharedScreen() = default;

std::unique_ptr<SharedScreen> SharedScreen::create(void* x_display, int width, int height) {
    auto* display = static_cast<Display*>(x_display);
    if (width <= 0 || height <= 0 || !XShmQueryExtension(display) || !takes_xrgb(display)) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->display = display;
    const int screen = DefaultScreen(display);
    parts->image = XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                                   ZPixmap, nullptr, &parts->segment, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height));
    if (!parts->image || parts->image->bytes_per_line != width * 4) return nullptr;
    // Only this user's processes and the server may see the pixels.
    parts->segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(parts->image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (parts->segment.shmid < 0) return nullptr;
    parts->segment.shmaddr = static_cast<char*>(shmat(parts->segment.shmid, nullptr, 0));
    parts->segment.readOnly = False;  // the server writes the desktop's picture into it
    if (parts->segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(parts->segment.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    parts->image->data = parts->segment.shmaddr;

    // A server on another machine refuses the segment; that is an answer, not a fault.
    XSync(display, False);
    bool refused = false;
    {
        X11ErrorTrap trap;
        XShmAttach(display, &parts->segment);
        refused = trap.failed(display);
    }
    // Marked for removal now, the segment goes with the last of the two that use it.
    shmctl(parts->segment.shmid, IPC_RMID, nullptr);
    if (refused) return nullptr;
    parts->attached = true;

    XGCValues values{};
    values.graphics_exposures = False;
    parts->gc = XCreateGC(display, DefaultRootWindow(display), GCGraphicsExposures, &values);
    return std::unique_ptr<SharedScreen>(new SharedScreen(std::move(parts)));
}

std::span<std::uint32_t> SharedScreen::pixels() {
    const XImage& image = *parts_->image;
    return {reinterpret_cast<std::uint32_t*>(image.data), static_cast<std::size_t>(image.width) * image.height};
}

bool SharedScreen::capture(const Rect& area) {
    Display* display = parts_->display;
    XImage& image = *parts_->image;
    XWindowAttributes root;
    if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) return false;
    if (area.width() != image.width || area.height() != image.height ||
        intersect(area, {0, 0, root.width, root.height}) != area)
        return false;
    // The pages are made only now that a picture needs them: a screen that is never read
    // costs no frame of memory.
    try {
        parts_->mapping = std::thread(map_pages, image.data, static_cast<std::size_t>(image.bytes_per_line) * image.height);
    } catch (const std::system_error&) {
        // Without a thread the pages come by faults, as they are used.
    }
    const bool read = XShmGetImage(display, DefaultRootWindow(display), &image, area.left, area.top, AllPlanes);
    if (parts_->mapping.joinable()) parts_->mapping.join();
    if (!read) return false;
    // The byte above the colour is the server's to fill; the surface's pixels have none. Eight
    // at a time, which the compiler does in vector registers: a 4K screen is 32 MiB.
    const std::span<std::uint32_t> all = pixels();
    std::uint32_t* p = all.data();
    std::size_t i = 0;
    for (; i + 8 <= all.size(); i += 8)
        for (std::size_t k = 0; k < 8; ++k) p[i + k] &= 0xFFFFFFu;
    for (; i < all.size(); ++i) p[i] &= 0xFFFFFFu;
    return true;
}

bool SharedScreen::suits(unsigned long window) const {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(parts_->display, window, &attributes)) return false;
    return attributes.depth == parts_->image->depth && is_xrgb(*attributes.visual);
}

void SharedScreen::put(unsigned long window, const Rect& r, int x, int y) {
    XShmPutImage(parts_->display, window, parts_->gc, parts_->image, r.left, r.top, x, y, static_cast<unsigned>(r.width()),
                 static_cast<unsigned>(r.height()), False);
}

void SharedScreen::fill(unsigned long window, const Rect& r, std::uint32_t xrgb) {
    if (xrgb != parts_->foreground) {
        XSetForeground(parts_->display, parts_->gc, xrgb);
        parts_->foreground = xrgb;
    }
    XFillRectangle(parts_->display, window, parts_->gc, r.left, r.top, static_cast<unsigned>(r.width()),
                   static_cast<unsigned>(r.height()));
}

void SharedScreen::sync() { XSync(parts_->display, False); }

}  // namespace plat
