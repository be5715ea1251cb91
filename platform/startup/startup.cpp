/*
 * Builds the platform state, applies the run's overrides and profile readings, then calls the
 * program's entry, in that order so the entry already sees them. The lock is declared before the
 * platform and therefore outlives it.
 */
#include "startup/startup.h"

#include <vector>

#include "kernel/instance_lock.h"
#include "state.h"

namespace plat {

int run_program(Backend& backend, const StartOptions& options) {
    const InstanceLock lock(options.instance_lock, options.remove_instance_lock);
    Platform platform(backend, options.profile_dir, options.failing);
    for (const ProfileOverride& s : options.settings) platform.kernel.overrides.set(s.section, s.key, s.value);
    platform.kernel.profiles.hold_last_reading(options.hold_last_reading);
    if (options.last_reading) platform.kernel.profiles.seed_reading(options.last_reading->file, options.last_reading->bytes);
    const HINSTANCE instance = platform.kernel.modules.instance_of(*options.program.resources);
    // The entry takes a writable, zero-terminated string, so it gets a copy.
    std::vector<char> command_line(options.command_line.begin(), options.command_line.end());
    command_line.push_back('\0');
    // The previous instance is only ever tested for being nonzero.
    const HINSTANCE previous = lock.other_running() ? instance + 1 : 0;
    const int exit_code = options.program.entry(instance, previous, command_line.data(), SW_SHOWNORMAL);
    // Must come while platform still lives, since it hands over platform's screen.
    backend.program_ended(platform.gdi.screen);
    return exit_code;
}

}  // namespace plat
