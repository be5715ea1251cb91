#include "startup/startup.h"

#include <string>
#include <vector>

#include "kernel/instance_lock.h"
#include "state.h"

namespace plat {

const std::set<std::string>& failable_calls() {
    static const std::set<std::string> calls = {
        "SetTimer",      "CreateFontIndirect", "RegisterClass", "CreateWindowEx", "RegisterWindowMessage",
        "MakeProcInstance", "DialogBox",       "WritePrivateProfileString", "ChooseFont", "MessageBox", "WinHelp"};
    return calls;
}

int run_program(Backend& backend, const StartOptions& options) {
    const InstanceLock lock(options.instance_lock);
    Platform platform(backend, options.profile_dir, options.failing);
    std::vector<char> command_line(options.command_line.begin(), options.command_line.end());
    command_line.push_back('\0');
    // The previous instance is only ever tested for being nonzero.
    const HINSTANCE previous = lock.other_running() ? platform.instance + 1 : 0;
    const int exit_code = SaverEntry(platform.instance, previous, command_line.data(), SW_SHOWNORMAL);
    backend.program_ended(platform.screen);
    return exit_code;
}

}  // namespace plat
