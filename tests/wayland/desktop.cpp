// The desktop the tests lock: a full-screen window on every output showing a picture in
// which neighbouring pixels differ, until it loses the keyboard (a lock has taken it): from
// then on it shows one loud colour, which the lock must never let through. SIGUSR1 brings the
// picture back. The log gets a line for every key, and "loud N" and "picture N" when it turns
// on its N outputs.
//   olvenar-test-desktop LOG
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "desktop_picture.h"
#include "xdg-shell-client-protocol.h"

namespace {

// In the buffers' XRGB8888 format this is full red and full blue without green; the top byte is
// ignored.
constexpr std::uint32_t kLoudColour = 0xFF00FF;

// Global so that the key handler, which ignores its data pointer, can log too. main opens it and
// checks it before any listener can run.
FILE* log_file = nullptr;

// The format must take exactly one unsigned value. Each line is flushed, so a process reading the
// log while this one runs sees it at once.
void log_line(const char* format, unsigned value) {
    std::fprintf(log_file, format, value);
    std::fputc('\n', log_file);
    std::fflush(log_file);
}

struct Desktop;

// One output and the full-screen window on it. The output_ sizes come from the output's current
// mode, width and height from the configure events; a width of 0 means that no size is settled
// yet.
struct Window {
    Desktop* desktop = nullptr;
    wl_output* output = nullptr;
    std::string output_name;
    int output_width = 0, output_height = 0;
    wl_surface* surface = nullptr;
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    int width = 0, height = 0;
};

struct Desktop {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    // Held by pointer because listeners keep each Window's address, which must survive the
    // vector's growth.
    std::vector<std::unique_ptr<Window>> windows;
    bool loud = false;

    void draw(Window& w);
    // The flag is set before drawing because draw reads it. A window without a size is skipped; it
    // gets the colours of the moment at its first usable configure. The drawing is only queued
    // here, and the flush at the top of main's loop sends it.
    void turn(bool to_loud) {
        loud = to_loud;
        for (auto& w : windows)
            if (w->width > 0) draw(*w);
        log_line(loud ? "loud %u" : "picture %u", static_cast<unsigned>(windows.size()));
    }
};

// Fills a fresh shared-memory buffer each time, so it need not wait for the compositor to release
// an earlier one. An 800x600 window has a stride of 3200 bytes and a buffer of 1920000.
void Desktop::draw(Window& w) {
    const int width = w.width, height = w.height, stride = width * 4;
    const std::size_t size = static_cast<std::size_t>(stride) * height;
    const int fd = ::memfd_create("olvenar-test-desktop", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) return;
    auto* pixels = static_cast<std::uint32_t*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pixels == MAP_FAILED) {
        ::close(fd);
        return;
    }
    // Computed in the loud state too, as its pixel count bounds the loop below. Its colours depend
    // on output_name, so the name must have arrived before the first draw.
    const display_test::Picture picture = desktop_picture(width, height, w.output_name);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) pixels[i] = loud ? kLoudColour : picture.pixels[i];
    ::munmap(pixels, size);
    // libwayland duplicates the descriptor when it queues the request, so ours can be closed
    // below; unmapping has not lost the pixels either, as they live in the memory file.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    ::close(fd);
    // Attach and damage only set pending state; the commit applies both together.
    wl_surface_attach(w.surface, buffer, 0, 0);
    wl_surface_damage(w.surface, 0, 0, width, height);
    wl_surface_commit(w.surface);
    // The compositor keeps the buffer's memory mapped for as long as it needs it.
    wl_buffer_destroy(buffer);
}

// Ends a configure sequence: the toplevel's handler has already stored any size asked for. The
// acknowledgement has to precede the commit that draw makes. Every later configure redraws in the
// current state, loud or not.
const xdg_surface_listener xdg_surface_listener_ = {
    .configure = [](void* data, xdg_surface* xdg, uint32_t serial) {
        auto* w = static_cast<Window*>(data);
        xdg_surface_ack_configure(xdg, serial);
        // No size asked: the output's.
        if (w->width == 0) {
            w->width = w->output_width;
            w->height = w->output_height;
        }
        if (w->width > 0 && w->height > 0) w->desktop->draw(*w);
    },
};

// Listeners filled in by member, as each release's protocol files give the later events'
// members or not (the events of versions not bound never come).
xdg_toplevel_listener make_toplevel_listener() {
    // Zero-initialised, so that any member a newer protocol file adds stays null.
    xdg_toplevel_listener l{};
    l.configure = [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
        auto* w = static_cast<Window*>(data);
        // Zero means that the client may choose, so the earlier size stands; if there is none, the
        // xdg_surface handler falls back to the output's.
        if (width > 0 && height > 0) {
            w->width = width;
            w->height = height;
        }
    };
    l.close = [](void*, xdg_toplevel*) {};
    return l;
}
// Static because libwayland keeps the listener's address, not a copy.
const xdg_toplevel_listener toplevel_listener = make_toplevel_listener();

const xdg_wm_base_listener wm_listener = {
    .ping = [](void*, xdg_wm_base* wm, uint32_t serial) { xdg_wm_base_pong(wm, serial); },
};

const wl_output_listener output_listener = {
    .geometry = [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    .mode = [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        auto* w = static_cast<Window*>(data);
        // An output may announce several modes; only the current one gives its size.
        if (flags & WL_OUTPUT_MODE_CURRENT) {
            w->output_width = width;
            w->output_height = height;
        }
    },
    .done = [](void*, wl_output*) {},
    .scale = [](void*, wl_output*, int32_t) {},
    .name = [](void* data, wl_output*, const char* name) { static_cast<Window*>(data)->output_name = name; },
    .description = [](void*, wl_output*, const char*) {},
};

// The pointer is not drawn over the desktop, so that a picture of an output is the desktop's.
wl_pointer_listener make_pointer_listener() {
    wl_pointer_listener l{};
    l.enter = [](void*, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t) {
        // A null surface hides the cursor. The request needs the serial of this enter event, so it
        // is repeated at every enter.
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    };
    l.leave = [](void*, wl_pointer*, uint32_t, wl_surface*) {};
    l.motion = [](void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {};
    l.button = [](void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {};
    l.axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {};
    return l;
}
const wl_pointer_listener pointer_listener = make_pointer_listener();

// The client owns the keymap's descriptor, so it is closed although the keymap is not used.
const wl_keyboard_listener keyboard_listener = {
    .keymap = [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { ::close(fd); },
    .enter = [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
    .leave = [](void* data, wl_keyboard*, uint32_t, wl_surface*) {
        auto* d = static_cast<Desktop*>(data);
        // A further leave while already loud logs nothing. After SIGUSR1 has brought the picture
        // back, the next leave counts again.
        if (!d->loud) d->turn(true);
    },
    .key = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        // Presses only: pressing and releasing the key of code 30 logs "key 30" once.
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) log_line("key %u", key);
    },
    .modifiers = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {},
};

// A headless compositor has a keyboard only once a virtual one is made.
const wl_seat_listener seat_listener = {
    .capabilities = [](void* data, wl_seat* seat, uint32_t capabilities) {
        auto* d = static_cast<Desktop*>(data);
        // Capabilities may be announced again, for instance when a device is added; the null
        // checks keep a second keyboard or pointer from being made.
        if (capabilities & WL_SEAT_CAPABILITY_KEYBOARD && !d->keyboard) {
            d->keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(d->keyboard, &keyboard_listener, d);
        }
        if (capabilities & WL_SEAT_CAPABILITY_POINTER && !d->pointer) {
            d->pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(d->pointer, &pointer_listener, d);
        }
    },
    .name = [](void*, wl_seat*, const char*) {},
};

const wl_registry_listener registry_listener = {
    .global = [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        auto* d = static_cast<Desktop*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            d->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            d->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
            // Binding a version above the advertised one is a protocol error, hence the minimum.
            d->wm = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, std::min(version, 3u)));
            xdg_wm_base_add_listener(d->wm, &wm_listener, nullptr);
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !d->seat) {
            d->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 2));
            wl_seat_add_listener(d->seat, &seat_listener, d);
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            auto w = std::make_unique<Window>();
            w->desktop = d;
            // Version 4 is the first with the name event, which the picture and the app id depend
            // on.
            w->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 4));
            // The address given to the listener stays valid after the move below, as only the
            // unique_ptr moves.
            wl_output_add_listener(w->output, &output_listener, w.get());
            d->windows.push_back(std::move(w));
        }
    },
    .global_remove = [](void*, wl_registry*, uint32_t) {},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LOG\n", argv[0]);
        return 2;
    }
    log_file = std::fopen(argv[1], "w");
    Desktop d;
    d.display = wl_display_connect(nullptr);
    if (!log_file || !d.display) {
        std::fprintf(stderr, "%s: no log file or no compositor\n", argv[0]);
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(d.display), &registry_listener, &d);
    // The first roundtrip brings the globals, which the registry handler binds; the second brings
    // the events of the bound objects, among them the outputs' modes and names that the windows
    // need.
    wl_display_roundtrip(d.display);
    wl_display_roundtrip(d.display);
    if (!d.compositor || !d.shm || !d.wm || !d.seat) {
        std::fprintf(stderr, "%s: the compositor lacks a global it needs\n", argv[0]);
        return 1;
    }
    for (auto& w : d.windows) {
        w->surface = wl_compositor_create_surface(d.compositor);
        w->xdg = xdg_wm_base_get_xdg_surface(d.wm, w->surface);
        xdg_surface_add_listener(w->xdg, &xdg_surface_listener_, w.get());
        w->toplevel = xdg_surface_get_toplevel(w->xdg);
        xdg_toplevel_add_listener(w->toplevel, &toplevel_listener, w.get());
        // Named for its output, which sway's configuration assigns it to: sway 1.7 does not put
        // a window on the output it asks to be full-screen on.
        xdg_toplevel_set_app_id(w->toplevel, ("olvenar-test-desktop-" + w->output_name).c_str());
        xdg_toplevel_set_fullscreen(w->toplevel, w->output);
        // A commit without a buffer asks for the first configure; attaching one before that is a
        // protocol error. Drawing therefore starts in the configure handler.
        wl_surface_commit(w->surface);
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGTERM);
    // Blocked, so that the signals wait for signalfd instead of taking their default action, which
    // would end the process.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signal_fd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    for (;;) {
        // Requests queued by handlers or by turn would otherwise stay in the client's buffer while
        // poll waits.
        wl_display_flush(d.display);
        pollfd fds[2] = {{wl_display_get_fd(d.display), POLLIN, 0}, {signal_fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Dispatching runs the listeners, and so the drawing and key logging, in this one thread;
        // Desktop needs no locking.
        if (fds[0].revents & POLLIN && wl_display_dispatch(d.display) < 0) return 1;
        if (fds[0].revents & (POLLHUP | POLLERR)) return 1;
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signal_fd, &info, sizeof info) != sizeof info) continue;
            if (info.ssi_signo == SIGTERM) return 0;
            // SIGUSR1 is the only other signal in the set. Several sent before the read merge into
            // one, giving a single "picture" line.
            d.turn(false);
        }
    }
}
