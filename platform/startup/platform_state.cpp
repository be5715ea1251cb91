#include "state.h"

#include "gdi/dc_access.h"

namespace plat {
namespace {
Platform* current = nullptr;
}

Platform::Platform(Backend& b, std::filesystem::path profile_dir, std::set<std::string> failing_calls)
    : backend(b),
      screen(b.screen_width(), b.screen_height()),
      desktop(b.screen_width(), b.screen_height()),
      profiles(std::move(profile_dir)),
      failing(std::move(failing_calls)),
      fonts(FontLibrary::create()) {
    current = this;
    instance = (static_cast<std::uint32_t>(HandleKind::Instance) << 28) | 1;
    backend.capture_desktop(desktop);
    std::copy(desktop.pixels().begin(), desktop.pixels().end(), screen.pixels().begin());
    screen.mark_dirty(screen.bounds());
    backend.pointer(pointer_x, pointer_y);
    create_stock_objects(*this);
}

Platform::~Platform() { current = nullptr; }

Platform& state() { return *current; }

}  // namespace plat
