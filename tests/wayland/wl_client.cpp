/*
 * Acts as an ordinary client of the compositor under test: it lists the outputs, copies what they
 * show into Pictures, and sends keys, pointer moves and clicks through virtual devices. The
 * registry listener fills State with proxies as the globals arrive, and the public methods work
 * from those, treating a null proxy as something the compositor did not offer. Events reach the
 * listeners only while a roundtrip or dispatch runs, so the queries begin with a roundtrip to
 * catch up. Nothing in State is locked, so a client belongs to one thread; Watcher connects one of
 * its own for that reason. The PNG functions at the end use the same 0x00RRGGBB pixels as the
 * screenshots.
 */
#include "wl_client.h"

#include <linux/input-event-codes.h>
#include <png.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#ifdef OLVENAR_TEST_VIRTUAL_KEYBOARD
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#else
#include "child_process.h"
#endif

namespace wayland_test {
namespace {

// Milliseconds for input events, which need only a common clock and no particular start. The cast
// to 32 bits wraps after some 49 days of uptime.
std::uint32_t now_ms() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Shared memory of the size, unlinked from the start; -1 when none can be had.
int shared_memory(std::size_t size) {
    const int fd = ::memfd_create("olvenar-wayland-test", MFD_CLOEXEC);
    // A new memfd has length zero: without the resize, touching its mapping would raise SIGBUS.
    if (fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What is known of one wl_output. The listeners keep a raw pointer to it, so it must stay at one
// address for as long as its proxies live.
struct OutputState {
    wl_output* proxy = nullptr;
    zxdg_output_v1* logical = nullptr;
    Output output;
    // Set once the compositor has finished its first description. Until then the size and name may
    // be half filled, and outputs() leaves the output out.
    bool done = false;
};

const wl_output_listener output_listener = {
    .geometry = [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    .mode = [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        auto* o = static_cast<OutputState*>(data);
        // A compositor may list modes that are not in use; only the current one is the size of
        // what the output shows.
        if (flags & WL_OUTPUT_MODE_CURRENT) {
            o->output.width = width;
            o->output.height = height;
        }
    },
    .done = [](void* data, wl_output*) { static_cast<OutputState*>(data)->done = true; },
    .scale = [](void*, wl_output*, int32_t) {},
    .name = [](void* data, wl_output*, const char* name) { static_cast<OutputState*>(data)->output.name = name; },
    .description = [](void*, wl_output*, const char*) {},
};

// Where the output stands in the layout: wl_output does not say.
const zxdg_output_v1_listener logical_listener = {
    .logical_position = [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
        auto* o = static_cast<OutputState*>(data);
        // Layout coordinates, while width and height above are the mode's pixels. The two can be
        // added together only at scale 1 and without rotation, which move_to() relies on.
        o->output.x = x;
        o->output.y = y;
    },
    .logical_size = [](void*, zxdg_output_v1*, int32_t, int32_t) {},
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

// One screencopy frame as the compositor describes and then fills it.
struct CopyFrame {
    // Listener data for one capture, living on the stack of screenshot(). The fields fill in two
    // stages: format and size before the copy is asked for, y_invert and ready or failed after it.
    std::uint32_t format = 0;
    int width = 0, height = 0, stride = 0;
    bool described = false;  // the shm buffer's size is known (and, from version 3, all of it said)
    bool y_invert = false;
    bool ready = false, failed = false;
};

const zwlr_screencopy_frame_v1_listener frame_listener = {
    .buffer = [](void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width, uint32_t height,
                 uint32_t stride) {
        auto* f = static_cast<CopyFrame*>(data);
        f->format = format;
        f->width = static_cast<int>(width);
        f->height = static_cast<int>(height);
        f->stride = static_cast<int>(stride);
        // Versions 1 and 2 have no buffer_done event, so there the shm description itself ends the
        // wait. From version 3 other buffer kinds may still follow, and buffer_done below ends it.
        if (zwlr_screencopy_frame_v1_get_version(frame) < 3) f->described = true;
    },
    .flags = [](void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
        static_cast<CopyFrame*>(data)->y_invert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
    },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
        static_cast<CopyFrame*>(data)->ready = true;
    },
    .failed = [](void* data, zwlr_screencopy_frame_v1*) { static_cast<CopyFrame*>(data)->failed = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {},
    .buffer_done = [](void* data, zwlr_screencopy_frame_v1*) { static_cast<CopyFrame*>(data)->described = true; },
};

// 0x00RRGGBB of a pixel in one of the formats a compositor offers for copies.
std::uint32_t rgb_of(std::uint32_t pixel, std::uint32_t format) {
    // Red and blue stand swapped in these formats: 0x00112233 holds blue 0x11, green 0x22 and red
    // 0x33, and becomes 0x332211.
    if (format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888)
        return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
    // The top byte is alpha or undefined filler; dropping it lets pictures be compared with plain
    // ==.
    return pixel & 0xFFFFFF;
}

}  // namespace

// All that belongs to one connection. It is also the registry listener's data, so it is held by
// unique_ptr and keeps its address when it moves into the client.
struct WaylandClient::State {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    zxdg_output_manager_v1* output_manager = nullptr;
    zwlr_virtual_pointer_manager_v1* pointer_manager = nullptr;
    zwlr_virtual_pointer_v1* pointer = nullptr;
    // Names of the globals announced so far. It only grows: a global that is withdrawn stays in
    // it.
    std::set<std::string> interfaces;
    std::map<std::uint32_t, std::unique_ptr<OutputState>> outputs;  // by global name
#ifdef OLVENAR_TEST_VIRTUAL_KEYBOARD
    zwp_virtual_keyboard_manager_v1* keyboard_manager = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    // The bit of Shift in the keymap's modifier mask, worked out in make_keyboard().
    std::uint32_t shift_mask = 0;
#else
    // Where the protocol's file is not installed (Debian 12), wtype types, and one of them
    // waiting for an hour keeps a keyboard plugged in meanwhile.
    std::string socket;
    std::unique_ptr<display_test::ChildProcess> plugged_in;
#endif

    // Objects go before the managers that made them, and the display last, because each destroy
    // call still uses the connection. The null checks let connect() drop a State that was only
    // partly set up.
    ~State() {
        if (pointer) zwlr_virtual_pointer_v1_destroy(pointer);
#ifdef OLVENAR_TEST_VIRTUAL_KEYBOARD
        if (keyboard) zwp_virtual_keyboard_v1_destroy(keyboard);
        if (keyboard_manager) zwp_virtual_keyboard_manager_v1_destroy(keyboard_manager);
        if (keymap) xkb_keymap_unref(keymap);
        if (xkb) xkb_context_unref(xkb);
#endif
        if (pointer_manager) zwlr_virtual_pointer_manager_v1_destroy(pointer_manager);
        if (screencopy) zwlr_screencopy_manager_v1_destroy(screencopy);
        for (auto& [name, o] : outputs) destroy(*o);
        if (output_manager) zxdg_output_manager_v1_destroy(output_manager);
        if (seat) wl_seat_destroy(seat);
        if (shm) wl_shm_destroy(shm);
        if (registry) wl_registry_destroy(registry);
        if (display) wl_display_disconnect(display);
    }

    void add_global(std::uint32_t name, const char* interface, std::uint32_t version) {
        // Recorded before any match, so that offers() can answer for interfaces this client does
        // not bind, such as the session lock.
        interfaces.insert(interface);
        const auto bind = [&](const wl_interface* i, std::uint32_t highest) {
            // Binding above the offered version is a protocol error, and above the listed one
            // could bring events the listeners here have no handler for. Offered 4 with a highest
            // of 3 binds 3; offered 2 binds 2.
            return wl_registry_bind(registry, name, i, std::min(version, highest));
        };
        if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
            // Only the first seat is taken. It serves just as the handle that virtual devices are
            // created on, so version 1 and no listener are enough.
            seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 1));
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            auto o = std::make_unique<OutputState>();
            o->proxy = static_cast<wl_output*>(bind(&wl_output_interface, 4));
            // The raw pointer stays good after the move into the map, since the move hands over
            // ownership and leaves the object where it is.
            wl_output_add_listener(o->proxy, &output_listener, o.get());
            outputs[name] = std::move(o);
            // Outputs and the xdg-output manager may be announced in either order, so both
            // branches call this and whichever comes second makes the link.
            watch_outputs();
        } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
            output_manager = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
            watch_outputs();
        } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
            screencopy = static_cast<zwlr_screencopy_manager_v1*>(bind(&zwlr_screencopy_manager_v1_interface, 3));
#ifdef OLVENAR_TEST_VIRTUAL_KEYBOARD
        } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
            keyboard_manager =
                static_cast<zwp_virtual_keyboard_manager_v1*>(bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
#endif
        } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
            pointer_manager =
                static_cast<zwlr_virtual_pointer_manager_v1*>(bind(&zwlr_virtual_pointer_manager_v1_interface, 1));
        }
    }

    void watch_outputs() {
        // Without the manager there is nothing to ask yet; its own arrival calls this again.
        // Outputs that already have a logical object are passed over, so repeated calls are
        // harmless.
        if (!output_manager) return;
        for (auto& [name, o] : outputs)
            if (!o->logical) {
                o->logical = zxdg_output_manager_v1_get_xdg_output(output_manager, o->proxy);
                zxdg_output_v1_add_listener(o->logical, &logical_listener, o.get());
            }
    }

    static void destroy(OutputState& o) {
        if (o.logical) zxdg_output_v1_destroy(o.logical);
        wl_output_destroy(o.proxy);
    }

    void remove_global(std::uint32_t name) {
        // Withdrawn globals other than outputs are ignored. The proxies are destroyed before the
        // erase frees the OutputState that their listeners point to.
        if (const auto o = outputs.find(name); o != outputs.end()) {
            destroy(*o->second);
            outputs.erase(o);
        }
    }

#ifdef OLVENAR_TEST_VIRTUAL_KEYBOARD
    // A US keymap of xkbcommon's, handed to the compositor for the virtual keyboard's keys.
    bool make_keyboard() {
        // Called from connect() and again before each key, so a keyboard that exists is kept.
        // False means no key can be sent.
        if (keyboard) return true;
        if (!keyboard_manager || !seat) return false;
        xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        keymap = xkb ? xkb_keymap_new_from_names(xkb, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (!keymap) return false;
        // The library gives an index and the protocol wants a mask: index 0 becomes 1, index 2
        // becomes 4.
        shift_mask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
        std::unique_ptr<char, decltype(&std::free)> text(xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1),
                                                         std::free);
        // The terminating zero counts as part of the keymap's size.
        const std::size_t size = std::strlen(text.get()) + 1;
        const int fd = shared_memory(size);
        if (fd < 0 || ::pwrite(fd, text.get(), size, 0) != static_cast<ssize_t>(size)) return false;
        keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard_manager, seat);
        // The keymap has to precede the first key, or the compositor raises a protocol error.
        // libwayland duplicates the descriptor when it queues the request, so ours can be closed
        // at once.
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
        ::close(fd);
        // Waits until the compositor has taken the keymap in; a negative result means the
        // connection has failed.
        return wl_display_roundtrip(display) >= 0;
    }

    // The evdev key code and the level of a keysym in the keymap's first layout.
    std::optional<std::pair<std::uint32_t, xkb_level_index_t>> find_key(xkb_keysym_t wanted) const {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code)
            for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, code, 0); ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
                // XKB key codes are the evdev codes plus 8: "a" is XKB code 38 and is returned as
                // 30. Level 0 is the bare key and level 1 the shifted one in this layout, and the
                // lowest code that yields the keysym wins.
                if (std::find(syms, syms + n, wanted) != syms + n) return std::pair{code - 8, level};
            }
        return std::nullopt;
    }
#else
    display_test::Environment wtype_environment() const { return {{"WAYLAND_DISPLAY", socket}}; }
    void make_keyboard() {
        plugged_in = std::make_unique<display_test::ChildProcess>("wtype", std::vector<std::string>{"-s", "3600000", "-m", "shift"},
                                                                  wtype_environment(), "/dev/null");
    }
#endif

    bool make_pointer() {
        // Made once and reused. Where the manager or the seat is absent the result is false, and
        // the moves and clicks silently do nothing.
        if (!pointer && pointer_manager && seat)
            pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointer_manager, seat);
        return pointer != nullptr;
    }
};

namespace {

// These run in whatever roundtrip or dispatch comes next, so outputs plugged in or removed after
// connect() are followed too.
const wl_registry_listener registry_listener = {
    .global = [](void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
        static_cast<WaylandClient::State*>(data)->add_global(name, interface, version);
    },
    .global_remove = [](void* data, wl_registry*, uint32_t name) {
        static_cast<WaylandClient::State*>(data)->remove_global(name);
    },
};

}  // namespace

std::unique_ptr<WaylandClient> WaylandClient::connect(const std::string& socket) {
    auto s = std::make_unique<State>();
    s->display = wl_display_connect(socket.c_str());
    if (!s->display) return nullptr;
#ifndef OLVENAR_TEST_VIRTUAL_KEYBOARD
    s->socket = socket;
#endif
    s->registry = wl_display_get_registry(s->display);
    // Must be attached before the first roundtrip, which is what delivers the globals; the
    // requests made in their handlers are answered in the next.
    wl_registry_add_listener(s->registry, &registry_listener, s.get());
    // The globals, then what the outputs say of themselves.
    for (int i = 0; i < 3; ++i)
        if (wl_display_roundtrip(s->display) < 0) return nullptr;
    // The seat has a keyboard and a pointer from now on, as at a machine with both plugged in.
    s->make_keyboard();
    // Neither device is required: under a compositor that lacks them the client is still returned,
    // which is enough to ask offers().
    s->make_pointer();
    return std::unique_ptr<WaylandClient>(new WaylandClient(std::move(s)));
}

WaylandClient::WaylandClient(std::unique_ptr<State> state) : s_(std::move(state)) {}
// Defined here because destroying the unique_ptr needs the complete State, which only this source
// file has.
WaylandClient::~WaylandClient() = default;

bool WaylandClient::offers(const std::string& interface) {
    wl_display_roundtrip(s_->display);
    return s_->interfaces.count(interface) > 0;
}

std::vector<Output> WaylandClient::outputs() {
    wl_display_roundtrip(s_->display);
    std::vector<Output> list;
    // An output announced during the roundtrip above has been bound but has not described itself
    // yet. It appears in a later call, so a caller waiting for one has to ask repeatedly.
    for (const auto& [name, o] : s_->outputs)
        if (o->done && o->output.width > 0) list.push_back(o->output);
    // The map is in order of global names, which says nothing of the layout. Sorted by position,
    // outputs at x 0 and 800 have indexes 0 and 1, and callers that compare screenshots by index
    // depend on that order.
    std::sort(list.begin(), list.end(), [](const Output& a, const Output& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    return list;
}

std::optional<Picture> WaylandClient::screenshot(const Output& wanted) {
    if (!s_->screencopy || !s_->shm) return std::nullopt;
    wl_display_roundtrip(s_->display);
    // The caller holds a copy that may be out of date, so the output is looked up afresh; one
    // unplugged or moved meanwhile gives no picture.
    const auto found = std::find_if(s_->outputs.begin(), s_->outputs.end(), [&](const auto& o) {
        return o.second->done && o.second->output.x == wanted.x && o.second->output.y == wanted.y &&
               o.second->output.name == wanted.name;
    });
    if (found == s_->outputs.end()) return std::nullopt;
    CopyFrame f;
    // The 0 asks for a copy without the cursor overlaid.
    zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output(s_->screencopy, 0, found->second->proxy);
    zwlr_screencopy_frame_v1_add_listener(frame, &frame_listener, &f);
    // Blocks until the compositor names a buffer layout or gives up; a lost connection makes
    // dispatch return -1 and ends the wait as well.
    while (!f.described && !f.failed && wl_display_dispatch(s_->display) >= 0) {
    }
    std::optional<Picture> picture;
    const std::size_t size = static_cast<std::size_t>(f.stride) * f.height;
    // A size of 0 means the connection broke before any description came. Otherwise it is bytes
    // per row times rows: a stride of 3200 and 600 rows need 1,920,000 bytes.
    const int fd = f.failed || size == 0 ? -1 : shared_memory(size);
    void* memory = fd < 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory != MAP_FAILED) {
        wl_shm_pool* pool = wl_shm_create_pool(s_->shm, fd, static_cast<int32_t>(size));
        // Size, stride and format must be the ones the compositor described, or it rejects the
        // buffer with a protocol error.
        wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, f.width, f.height, f.stride, f.format);
        zwlr_screencopy_frame_v1_copy(frame, buffer);
        // The memory holds the image only once ready has arrived; after a failure the picture
        // stays empty.
        while (!f.ready && !f.failed && wl_display_dispatch(s_->display) >= 0) {
        }
        if (f.ready) {
            Picture p{f.width, f.height, std::vector<std::uint32_t>(static_cast<std::size_t>(f.width) * f.height)};
            for (int y = 0; y < f.height; ++y) {
                // Rows are found by the stride, since a compositor may pad them beyond width times
                // 4 bytes.
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(memory) +
                                                                         static_cast<std::size_t>(f.stride) * y);
                // An inverted copy comes bottom row first: with 600 rows, row 0 goes to 599 and
                // row 599 to 0.
                const int to = f.y_invert ? f.height - 1 - y : y;
                for (int x = 0; x < f.width; ++x) p.pixels[static_cast<std::size_t>(to) * f.width + x] = rgb_of(row[x], f.format);
            }
            picture = std::move(p);
        }
        wl_buffer_destroy(buffer);
        wl_shm_pool_destroy(pool);
        ::munmap(memory, size);
    }
    // Outside the block above because the descriptor may be open although the mapping failed.
    if (fd >= 0) ::close(fd);
    // Reached on each path once the capture was requested; after it no event can write to f, which
    // is about to go out of scope.
    zwlr_screencopy_frame_v1_destroy(frame);
    return picture;
}

std::vector<Picture> WaylandClient::screenshots() {
    std::vector<Picture> shots;
    for (const Output& o : outputs()) {
        auto shot = screenshot(o);
        // All or nothing: a shorter list would shift the indexes and match pictures to the wrong
        // outputs. Callers take an empty list as a failed read. The outputs are copied one after
        // another, not at a single instant.
        if (!shot) return {};
        shots.push_back(std::move(*shot));
    }
    return shots;
}

#ifdef OLVENAR_TEST_VIRTUAL_KEYBOARD
void WaylandClient::key(const std::string& keysym) {
    const xkb_keysym_t sym = xkb_keysym_from_name(keysym.c_str(), XKB_KEYSYM_NO_FLAGS);
    // An unknown keysym name, or one the US layout lacks, sends nothing and reports nothing.
    if (sym == XKB_KEY_NoSymbol || !s_->make_keyboard()) return;
    const auto key = s_->find_key(sym);
    if (!key) return;
    // "A" is found at level 1 and goes out with Shift held, "a" at level 0 with no modifier.
    const std::uint32_t mods = key->second == 1 ? s_->shift_mask : 0;
    // The modifier state is a request of its own and must come before the press for the key to be
    // read at the right level.
    zwp_virtual_keyboard_v1_modifiers(s_->keyboard, mods, 0, 0, 0);
    zwp_virtual_keyboard_v1_key(s_->keyboard, now_ms(), key->first, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(s_->keyboard, now_ms(), key->first, WL_KEYBOARD_KEY_STATE_RELEASED);
    // Without this Shift would stay held for the keys that follow.
    if (mods) zwp_virtual_keyboard_v1_modifiers(s_->keyboard, 0, 0, 0, 0);
    // On return the compositor has handled the key, but the client it went to may not have; tests
    // therefore poll for the effect.
    wl_display_roundtrip(s_->display);
}
#else
void WaylandClient::key(const std::string& keysym) {
    display_test::run_to_end("wtype", {"-k", keysym}, s_->wtype_environment());
}
#endif

void WaylandClient::type(const std::string& text) {
    for (const char c : text) {
        // Each byte is taken as one code point, so the text should be ASCII. The cast keeps a byte
        // above 127 from turning negative.
        const xkb_keysym_t sym = xkb_utf32_to_keysym(static_cast<unsigned char>(c));
        char name[64];
        // key() takes names rather than characters: a blank becomes "space", while "g" stays "g".
        if (xkb_keysym_get_name(sym, name, sizeof name) > 0) key(name);
    }
}

void WaylandClient::move_by(double dx, double dy) {
    if (!s_->make_pointer()) return;
    // Relative to where the pointer stands. Fixed-point numbers carry 1/256 of a pixel, so 3
    // pixels are sent as 768.
    zwlr_virtual_pointer_v1_motion(s_->pointer, now_ms(), wl_fixed_from_double(dx), wl_fixed_from_double(dy));
    // Closes the group of pointer events; compositors and clients may hold back a motion until its
    // frame.
    zwlr_virtual_pointer_v1_frame(s_->pointer);
    wl_display_roundtrip(s_->display);
}

void WaylandClient::move_to(int x, int y) {
    if (!s_->make_pointer()) return;
    int right = 0, bottom = 0;
    for (const Output& o : outputs()) {
        right = std::max(right, o.x + o.width);
        bottom = std::max(bottom, o.y + o.height);
    }
    // The position is sent as a fraction of the whole layout. With 800x600 at 0,0 and 640x480 at
    // 800,0 the extent is 1440x600, so 400,300 goes out as 400 of 1440 and 300 of 600. This takes
    // the layout to start at 0,0 and x and y not to be negative.
    zwlr_virtual_pointer_v1_motion_absolute(s_->pointer, now_ms(), static_cast<std::uint32_t>(x),
                                            static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(right),
                                            static_cast<std::uint32_t>(bottom));
    zwlr_virtual_pointer_v1_frame(s_->pointer);
    wl_display_roundtrip(s_->display);
}

void WaylandClient::click() {
    if (!s_->make_pointer()) return;
    for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        zwlr_virtual_pointer_v1_button(s_->pointer, now_ms(), BTN_LEFT, state);
        // Press and release each get a frame, so they arrive as two separate events at the
        // pointer's present place.
        zwlr_virtual_pointer_v1_frame(s_->pointer);
    }
    wl_display_roundtrip(s_->display);
}

bool write_png(const std::string& file, const Picture& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    // Bytes in the order B, G, R, A are 0xAARRGGBB when read as a little-endian 32-bit number,
    // which is how Picture keeps its pixels.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(p.pixels);
    // A Picture's top byte is 0, which as alpha would make the whole image transparent. The change
    // is made on a copy.
    for (std::uint32_t& px : pixels) px |= 0xFF000000;
    return png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

std::optional<Picture> read_png(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    // Set between the two read calls, this has libpng convert whatever the file holds to the
    // layout of Picture.
    image.format = PNG_FORMAT_BGRA;
    Picture p{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    if (!png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr)) return std::nullopt;
    // Alpha is removed again, so a picture read back equals the one that write_png() was given.
    for (std::uint32_t& px : p.pixels) px &= 0xFFFFFF;
    return p;
}

}  // namespace wayland_test
