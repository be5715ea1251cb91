// The kernel's part of the platform state: modules, profiles, registered names, run-time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "kernel/failable.h"
#include "kernel/modules.h"
#include "kernel/profile_overrides.h"
#include "kernel/profile_store.h"
#include "kernel/state_part.h"
#include "win.h"

namespace plat {

struct KernelState {
    explicit KernelState(std::filesystem::path profile_dir, FailSet failing_calls)
        : profiles(std::move(profile_dir)), failing(failing_calls) {}

    ProfileStore profiles;
    ProfileOverrides overrides;
    FailSet failing;
    WriteFailure last_profile_write = WriteFailure::none;  // for GetProfileWriteFailureText
    std::filesystem::path last_profile_file;               // the file of that write, to name it
    bool told_read_failure = false;                        // a profile that cannot be read is told once
    ModuleRegistry modules;
    std::uint32_t rand_state = 1;
    std::vector<std::string> registered_messages;
    crt::tm local_time{};

    bool fails(Failable call) const { return failing.test(static_cast<std::size_t>(call)); }
};

// The running platform's kernel part, and the backend it runs on.
inline KernelState& kernel() { return current_part<KernelState>("kernel"); }
inline Backend& running_backend() { return current_part<Backend>("backend"); }

}  // namespace plat
