// The one platform state: created by the start-up, reached by every call of the API. It is
// made of the parts of the platform, each of which keeps its own.
#pragma once

#include <filesystem>
#include <memory>

#include "backend/backend.h"
#include "gdi/gdi_state.h"
#include "kernel/kernel_state.h"
#include "user/queue_state.h"
#include "user/dialog/dialog_state.h"
#include "user/wm_state.h"

namespace plat {

struct HelpState;

struct Platform {
    Platform(Backend& b, std::filesystem::path profile_dir, FailSet failing_calls = {});
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    Backend& backend;
    KernelState kernel;
    GdiState gdi;
    WindowManagerState wm;
    DialogState dialogs;
    QueueState queue;
    // The help engine sits above the window manager and keeps its part to itself.
    std::unique_ptr<HelpState> help;

    bool fails(Failable call) const { return kernel.fails(call); }
};

// The running platform; only valid between the start-up and the program's return.
inline Platform& state() { return current_part<Platform>("platform"); }

}  // namespace plat
