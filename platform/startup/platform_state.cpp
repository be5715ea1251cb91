#include "state.h"

#include "gdi/dc_access.h"
#include "user/controls/control.h"

namespace plat {
namespace {
Platform* current = nullptr;
}

Platform::Platform(Backend& b, std::filesystem::path profile_dir, FailSet failing_calls)
    : backend(b), kernel(std::move(profile_dir), failing_calls), gdi(b.screen_width(), b.screen_height(), b.screen_storage()) {
    current = this;
    kernel.profiles.set_quit_check([this] { return backend.quit_pending(); });
    gdi.dpi = backend.logical_dpi();
    gdi.fonts = FontLibrary::create();
    backend.capture_desktop(gdi.screen);
    if (backend.shows_desktop()) gdi.desktop = gdi.screen;
    gdi.screen.mark_dirty(gdi.screen.bounds());
    backend.pointer(queue.pointer_x, queue.pointer_y);
    create_stock_objects(gdi);
    controls::register_control_classes();
}

Platform::~Platform() { current = nullptr; }

Platform& state() { return *current; }
GdiState& gdi() { return current->gdi; }
KernelState& kernel() { return current->kernel; }

}  // namespace plat
