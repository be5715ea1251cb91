// The platform on a headless screen with one full-screen window, for tests and benchmarks
// that call the platform directly rather than through the driver.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "backend/headless/headless_backend.h"
#include "state.h"
#include "test_program.h"

namespace support {

class VirtualScreen {
public:
    static constexpr const char* kClass = "VirtualScreen";

    // The platform's tests run the test program; the program's own tests run theirs.
    VirtualScreen(int width, int height, const std::filesystem::path& profile_dir = "/nonexistent",
                  int dpi = plat::kDefaultDpi, const TestProgram& program = default_program())
        : backend_(options(width, height, dpi)),
          platform_((plat::set_product(program.product), std::make_unique<plat::Platform>(backend_, profile_dir))) {
        instance_ = platform_->kernel.modules.instance_of(*program.resources);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = instance_;
        wc.lpszClassName = kClass;
        RegisterClass(&wc);
        window_ = make_window(0, 0, width, height);
    }

    // A further topmost window, above those made before it.
    HWND make_window(int x, int y, int width, int height) {
        return CreateWindowEx(WS_EX_TOPMOST, kClass, "", WS_POPUP | WS_VISIBLE, x, y, width, height, 0, 0,
                              instance_, nullptr);
    }

    plat::Platform& platform() { return *platform_; }
    HWND window() const { return window_; }
    // The program's instance, whose resources the program's calls find.
    HINSTANCE instance() const { return instance_; }

private:
    static plat::HeadlessOptions options(int width, int height, int dpi) {
        plat::HeadlessOptions o;
        o.width = width;
        o.height = height;
        o.dpi = dpi;
        return o;
    }

    plat::HeadlessBackend backend_;
    std::unique_ptr<plat::Platform> platform_;
    HINSTANCE instance_ = 0;
    HWND window_ = 0;
};

}  // namespace support
