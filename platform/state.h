// The one platform state: created by the start-up, reached by every call of the API.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "gdi/font.h"
#include "gdi/gdi_types.h"
#include "gdi/surface.h"
#include "kernel/handle_table.h"
#include "kernel/profile_store.h"
#include "user/window_types.h"
#include "win.h"

namespace plat {

// The platform's one pointer shape, shown until a program asks for none.
constexpr HCURSOR kArrowCursor = 1;

struct Timer {
    HWND window = 0;
    UINT id = 0;
    UINT interval = 0;
    std::uint64_t due = 0;
    FARPROC callback = nullptr;
};

struct LastClick {
    HWND window = 0;
    UINT message = 0;
    std::uint64_t time = 0;
    int x = 0;
    int y = 0;
};

struct Platform {
    Platform(Backend& b, std::filesystem::path profile_dir, std::set<std::string> failing_calls);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    Backend& backend;
    Surface screen;
    Surface desktop;  // what lies under the program's windows
    ProfileStore profiles;
    std::set<std::string> failing;
    std::unique_ptr<FontLibrary> fonts;

    // kernel
    HINSTANCE instance = 0;
    std::uint32_t rand_state = 1;
    std::vector<std::string> registered_messages;
    crt::tm local_time{};

    // user: windows
    HandleTable<Window> windows{HandleKind::Window};
    std::vector<WindowClass> classes;
    std::vector<HWND> top_level;  // front to back, topmost ones first
    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    bool app_active = true;

    // user: queue, timers, input
    std::deque<MSG> posted;
    std::optional<int> quit_code;
    std::vector<Timer> timers;
    std::deque<InputEvent> input;
    bool synthetic_move = false;
    LastClick last_click;
    int pointer_x = 0;
    int pointer_y = 0;
    int cursor_count = 0;  // ShowCursor's display count: the pointer shows while >= 0
    HCURSOR cursor = kArrowCursor;
    std::vector<HOOKPROC> msg_filters;  // the filter chain, newest first

    // gdi
    HandleTable<GdiObject> objects{HandleKind::GdiObject};
    HandleTable<DeviceContext> dcs{HandleKind::DC};
    std::vector<HGDIOBJ> stock;

    bool fails(const char* call) const { return failing.count(call) != 0; }
};

// The running platform; only valid between the start-up and the program's return.
Platform& state();

}  // namespace plat
