// The desktop the tests lock: a full-screen window on every output showing a picture in
// which neighbouring pixels differ, and, after SIGUSR1, one loud colour that the lock must
// never let through (SIGUSR1 again brings the picture back). Every key it gets is written to
// the log, one line each, and "shown N" once N outputs show what it drew last.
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

constexpr std::uint32_t kLoudColour = 0xFF00FF;

FILE* log_file = nullptr;

void log_line(const char* format, unsigned value) {
    std::fprintf(log_file, format, value);
    std::fputc('\n', log_file);
    std::fflush(log_file);
}

struct Desktop;

struct Window {
    Desktop* desktop = nullptr;
    wl_output* output = nullptr;
    std::string output_name;
    int output_width = 0, output_height = 0;
    wl_surface* surface = nullptr;
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    int width = 0, height = 0;
    bool configured = false;
    bool shown = false;
};

struct Desktop {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    std::vector<std::unique_ptr<Window>> windows;
    bool loud = false;

    void draw(Window& w);
    void count_shown() {
        unsigned n = 0;
        for (const auto& w : windows) n += w->shown;
        log_line("shown %u", n);
    }
};

const wl_callback_listener shown_listener = {
    .done = [](void* data, wl_callback* callback, uint32_t) {
        auto* w = static_cast<Window*>(data);
        wl_callback_destroy(callback);
        w->shown = true;
        w->desktop->count_shown();
    },
};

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
    const display_test::Picture picture = desktop_picture(width, height, w.output_name);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) pixels[i] = loud ? kLoudColour : picture.pixels[i];
    ::munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    ::close(fd);
    wl_surface_attach(w.surface, buffer, 0, 0);
    wl_surface_damage(w.surface, 0, 0, width, height);
    // Done once the compositor shows it: not while the session is locked.
    w.shown = false;
    wl_callback_add_listener(wl_surface_frame(w.surface), &shown_listener, &w);
    wl_surface_commit(w.surface);
    // The compositor keeps the buffer's memory mapped for as long as it needs it.
    wl_buffer_destroy(buffer);
}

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

const xdg_toplevel_listener toplevel_listener = {
    .configure = [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
        auto* w = static_cast<Window*>(data);
        if (width > 0 && height > 0) {
            w->width = width;
            w->height = height;
        }
    },
    .close = [](void*, xdg_toplevel*) {},
    .configure_bounds = [](void*, xdg_toplevel*, int32_t, int32_t) {},
    .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
};

const xdg_wm_base_listener wm_listener = {
    .ping = [](void*, xdg_wm_base* wm, uint32_t serial) { xdg_wm_base_pong(wm, serial); },
};

const wl_output_listener output_listener = {
    .geometry = [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    .mode = [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        auto* w = static_cast<Window*>(data);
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
const wl_pointer_listener pointer_listener = {
    .enter = [](void*, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t) {
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    },
    .leave = [](void*, wl_pointer*, uint32_t, wl_surface*) {},
    .motion = [](void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {},
    .button = [](void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, uint32_t, int32_t) {},
    .axis_relative_direction = [](void*, wl_pointer*, uint32_t, uint32_t) {},
};

const wl_keyboard_listener keyboard_listener = {
    .keymap = [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { ::close(fd); },
    .enter = [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
    .leave = [](void*, wl_keyboard*, uint32_t, wl_surface*) {},
    .key = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) log_line("key %u", key);
    },
    .modifiers = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {},
};

// A headless compositor has a keyboard only once a virtual one is made.
const wl_seat_listener seat_listener = {
    .capabilities = [](void* data, wl_seat* seat, uint32_t capabilities) {
        auto* d = static_cast<Desktop*>(data);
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
            d->wm = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, std::min(version, 4u)));
            xdg_wm_base_add_listener(d->wm, &wm_listener, nullptr);
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !d->seat) {
            d->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 2));
            wl_seat_add_listener(d->seat, &seat_listener, d);
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            auto w = std::make_unique<Window>();
            w->desktop = d;
            w->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 4));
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
        xdg_toplevel_set_app_id(w->toplevel, "olvenar-test-desktop");
        xdg_toplevel_set_fullscreen(w->toplevel, w->output);
        wl_surface_commit(w->surface);
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signal_fd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    for (;;) {
        wl_display_flush(d.display);
        pollfd fds[2] = {{wl_display_get_fd(d.display), POLLIN, 0}, {signal_fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents & POLLIN && wl_display_dispatch(d.display) < 0) return 1;
        if (fds[0].revents & (POLLHUP | POLLERR)) return 1;
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signal_fd, &info, sizeof info) != sizeof info) continue;
            if (info.ssi_signo == SIGTERM) return 0;
            d.loud = !d.loud;
            for (auto& w : d.windows)
                if (w->width > 0) d.draw(*w);
            log_line(d.loud ? "loud %u" : "picture %u", static_cast<unsigned>(d.windows.size()));
        }
    }
}
