#include "guarded_start.h"

#include <unistd.h>

#include <string>

#include "kernel/xdg_folders.h"
#include "program.h"

namespace app {

plat::StartOptions guarded_start(const char* command, int settings, bool again) {
    plat::StartOptions start;
    start.program = saver_program(command);
    start.profile_dir = plat::default_profile_dir();
    // The guardian holds the instance lock for it.
    start.command_line = "/s";
    // A settings file that goes bad while the screen is guarded does not turn the guard off,
    // nor one that went bad after the guardian read it.
    start.hold_last_reading = true;
    if (settings >= 0) {
        std::string bytes;
        char buffer[65536];
        ssize_t n;
        while ((n = ::pread(settings, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        ::close(settings);
        start.last_reading = plat::StartOptions::Reading{"control.ini", std::move(bytes)};
    }
    // After a fault the cover is black: there is no picture left for an intro to wipe.
    if (again) start.settings.push_back({kCollectionSection, "introType", "-3"});
    return start;
}

}  // namespace app
