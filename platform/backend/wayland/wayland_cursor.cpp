/*
 * Loads the theme's arrow once into a surface of its own and gives that surface to the pointer on
 * request. A failure while loading leaves arrow_ null, which apply takes as having no arrow to
 * show.
 */
#include "backend/wayland/wayland_cursor.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

constexpr int kDefaultSize = 24;

// Only 1 to 256 counts; an unset, unparsable or larger value gives 24. Parsing stops at the first
// character that is no digit, so "32px" gives 32.
int cursor_size() {
    const char* value = std::getenv("XCURSOR_SIZE");
    int size = 0;
    if (value && std::from_chars(value, value + std::strlen(value), size).ec == std::errc() && size > 0 && size <= 256) return size;
    return kDefaultSize;
}

}  // namespace

WaylandCursor::WaylandCursor(wl_compositor* compositor, wl_shm* shm)
    : theme_(wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), cursor_size(), shm)) {
    if (!theme_) return;
    wl_cursor* arrow = wl_cursor_theme_get_cursor(theme_.get(), "left_ptr");
    if (!arrow || arrow->image_count == 0) return;
    // The image and its buffer belong to the theme, so theme_ must outlive their use; it is
    // declared before surface_ and so is destroyed after it.
    arrow_ = arrow->images[0];
    surface_.reset(wl_compositor_create_surface(compositor));
    wl_surface_attach(surface_.get(), wl_cursor_image_get_buffer(arrow_), 0, 0);
    wl_surface_damage_buffer(surface_.get(), 0, 0, static_cast<std::int32_t>(arrow_->width), static_cast<std::int32_t>(arrow_->height));
    wl_surface_commit(surface_.get());
}

void WaylandCursor::apply(wl_pointer* pointer, std::uint32_t serial, bool visible) {
    if (!pointer) return;
    // Without a theme the arrow cannot be shown: the compositor's own stays.
    if (!visible) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    else if (arrow_)
        wl_pointer_set_cursor(pointer, serial, surface_.get(), static_cast<std::int32_t>(arrow_->hotspot_x),
                              static_cast<std::int32_t>(arrow_->hotspot_y));
}

}  // namespace plat
