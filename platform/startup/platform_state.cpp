#include "state.h"

#include <chrono>
#include <future>
#include <system_error>

#include "gdi/dc_access.h"
#include "help/help_state.h"
#include "user/controls/control.h"

namespace plat {
namespace {

// FreeType and fontconfig (which reads its configuration files and font cache) start on a
// thread of their own where one can be had.
std::future<std::unique_ptr<FontLibrary>> start_font_library() {
    try {
        return std::async(std::launch::async, FontLibrary::create);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, FontLibrary::create);
    }
}

}  // namespace

Platform::Platform(Backend& b, std::filesystem::path profile_dir, FailSet failing_calls)
    : backend(b),
      kernel(std::move(profile_dir), failing_calls),
      gdi(b.screen_width(), b.screen_height(), b.screen_storage()),
      help(std::make_unique<HelpState>()) {
    set_current_part(this);
    set_current_part(&backend);
    set_current_part(&kernel);
    set_current_part(&gdi);
    set_current_part(&wm);
    set_current_part(&dialogs);
    set_current_part(&queue);
    set_current_part(help.get());
    kernel.profiles.set_quit_check([this] { return backend.quit_pending(); });
    gdi.dpi = backend.logical_dpi();
    // The fonts are made ready while the display hands over the desktop's picture.
    std::future<std::unique_ptr<FontLibrary>> fonts = start_font_library();
    backend.capture_desktop(gdi.screen);
    // A slow font cache is no hang: the backend's look for an end request also tells a
    // guardian that the program lives.
    while (fonts.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout) backend.quit_pending();
    gdi.fonts = fonts.get();
    if (backend.shows_desktop()) gdi.desktop = gdi.screen;
    gdi.screen.mark_dirty(gdi.screen.bounds());
    backend.pointer(queue.pointer_x, queue.pointer_y);
    create_stock_objects(gdi);
    controls::register_control_classes();
}

Platform::~Platform() {
    set_current_part<HelpState>(nullptr);
    set_current_part<QueueState>(nullptr);
    set_current_part<DialogState>(nullptr);
    set_current_part<WindowManagerState>(nullptr);
    set_current_part<GdiState>(nullptr);
    set_current_part<KernelState>(nullptr);
    set_current_part<Backend>(nullptr);
    set_current_part<Platform>(nullptr);
}

}  // namespace plat
