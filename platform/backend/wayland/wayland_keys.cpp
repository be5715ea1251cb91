/*
 * Holds the xkb keymap and state the compositor describes and turns each key event into input
 * events. translate first lets x11_key_events map the key itself, then typed_text adds characters,
 * passing the keysym through the compose state if there is one. Until set_keymap has succeeded
 * once, keys give nothing and modifiers are dropped.
 */
#include "backend/wayland/wayland_keys.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "backend/x11/x11_keymap.h"
#include "kernel/cp1252.h"

namespace plat {
namespace {

// X key codes are the kernel's key numbers plus 8, as xkbcommon's are.
constexpr std::uint32_t kEvdevOffset = 8;

// The locale whose compose table applies, as the C library would choose it.
const char* compose_locale() {
    // The first variable that is set and not empty wins, so an empty LC_ALL lets LC_CTYPE decide.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "C";
}

}  // namespace

WaylandKeys::WaylandKeys() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    // Without a context no keymap can be read later; without a compose table the keys still type,
    // only uncomposed.
    if (!context_) return;
    compose_table_.reset(xkb_compose_table_new_from_locale(context_.get(), compose_locale(), XKB_COMPOSE_COMPILE_NO_FLAGS));
    if (compose_table_) compose_.reset(xkb_compose_state_new(compose_table_.get(), XKB_COMPOSE_STATE_NO_FLAGS));
}

void WaylandKeys::set_keymap(std::uint32_t format, int fd, std::uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !context_ || size == 0) {
        ::close(fd);
        return;
    }
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return;
    // The map ends in a NUL that its size counts.
    WlHandle<xkb_keymap> keymap(xkb_keymap_new_from_buffer(
        context_.get(), static_cast<const char*>(map), size - 1, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    ::munmap(map, size);
    if (!keymap) return;
    WlHandle<xkb_state> state(xkb_state_new(keymap.get()));
    if (!state) return;
    // The old pair is replaced only once both new objects exist, so a map that fails to compile
    // leaves the former one working. The new state starts with no modifiers until the next
    // set_modifiers.
    keymap_ = std::move(keymap);
    state_ = std::move(state);
}

void WaylandKeys::set_modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    // The compositor has already worked out the masks, so the state is fed from them and not from
    // key presses. The two zeros are the depressed and latched layouts; group goes in as the
    // locked one.
    if (state_) xkb_state_update_mask(state_.get(), depressed, latched, locked, 0, 0, group);
}

bool WaylandKeys::repeats(std::uint32_t key) const {
    return keymap_ && xkb_keymap_key_repeats(keymap_.get(), key + kEvdevOffset);
}

void WaylandKeys::translate(bool press, std::uint32_t key, std::vector<InputEvent>& out) {
    if (!state_) return;
    // For example, evdev's 30, the A key, becomes 38.
    const std::uint32_t keycode = key + kEvdevOffset;
    // Reads layout 0 at a fixed level, so the key's identity does not change with the active
    // layout or modifiers. On keypad keys level 1 commonly holds the digit. A key without a symbol
    // there gives 0.
    const auto level_sym = [this, keycode](unsigned level) -> unsigned long {
        const xkb_keysym_t* syms = nullptr;
        const int n = xkb_keymap_key_get_syms_by_level(keymap_.get(), keycode, 0, level, &syms);
        return n > 0 ? syms[0] : 0;
    };
    const auto active = [this](const char* name) {
        return xkb_state_mod_name_is_active(state_.get(), name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    const KeysymKey k{.base = level_sym(0),
                      .keypad = level_sym(1),
                      .keycode = keycode,
                      .ctrl = active(XKB_MOD_NAME_CTRL),
                      .alt = active(XKB_MOD_NAME_ALT),
                      .num_lock = active(XKB_MOD_NAME_NUM)};
    // This comes before typed_text, so the key's own events precede its characters in out. No
    // value means no text is to be made; otherwise the value becomes the characters' alt flag.
    const std::optional<bool> alt = x11_key_events(press, k, down_, out);
    if (!alt) return;
    typed_text(keycode, *alt, out);
}

void WaylandKeys::typed_text(std::uint32_t keycode, bool alt, std::vector<InputEvent>& out) {
    std::array<char, 64> text{};
    int n = 0;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_.get(), keycode);
    // Modifier keysyms are not accepted by the compose state, so Shift pressed between a dead key
    // and its letter does not break the sequence. With a usual table, dead acute and then e end as
    // one Char of 0xE9.
    if (compose_ && xkb_compose_state_feed(compose_.get(), sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(compose_.get())) {
        case XKB_COMPOSE_COMPOSING:
            // A dead key or a Compose sequence under way types nothing yet.
            return;
        case XKB_COMPOSE_CANCELLED:
            // Nor does one that went wrong.
            xkb_compose_state_reset(compose_.get());
            return;
        case XKB_COMPOSE_COMPOSED:
            n = xkb_compose_state_get_utf8(compose_.get(), text.data(), text.size());
            xkb_compose_state_reset(compose_.get());
            break;
        case XKB_COMPOSE_NOTHING:
            n = xkb_state_key_get_utf8(state_.get(), keycode, text.data(), text.size());
            break;
        }
    } else {
        n = xkb_state_key_get_utf8(state_.get(), keycode, text.data(), text.size());
    }
    if (n <= 0) return;
    // Both calls return the length the whole text needs, even if it was cut to fit, so the view is
    // held to the 63 bytes before the NUL.
    const std::string cp1252 = utf8_to_cp1252(std::string_view(text.data(), std::min<std::size_t>(n, text.size() - 1)));
    for (const char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        // The keys' own control characters were given above.
        if (byte < 0x20 || byte == 0x7F) continue;
        out.push_back({.kind = InputKind::Char, .ch = byte, .alt = alt});
    }
}

}  // namespace plat
