// The headless driver's input script: one timed event a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "base/result.h"

namespace plat {

struct ScriptEvent {
    std::uint64_t ms = 0;
    InputEvent event;
};

// The events in time order, or "line N: ..." when the script is bad.
using ScriptResult = Result<std::vector<ScriptEvent>>;

ScriptResult parse_script(const std::string& text);

// The script file's text, read without waiting for a FIFO's writer and up to a size limit;
// why not, for a folder, a device, an unreadable or an oversized file.
Result<std::string> read_script_file(const std::string& path);

}  // namespace plat
