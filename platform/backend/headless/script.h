// The headless driver's input script: one timed event a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace plat {

struct ScriptEvent {
    std::uint64_t ms = 0;
    InputEvent event;
};

struct ScriptResult {
    std::vector<ScriptEvent> events;  // in time order
    std::string error;                // "line N: ..." when the script is bad
};

ScriptResult parse_script(const std::string& text);

// The script file's text, read without waiting for a FIFO's writer and up to a size limit;
// false, and why, for a folder, a device, an unreadable or an oversized file.
bool read_script_file(const std::string& path, std::string& text, std::string& why);

}  // namespace plat
