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

}  // namespace plat
