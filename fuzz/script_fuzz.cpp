// The headless driver's input script: any text gives events in time order or one error.
#include <cstdlib>
#include <string>

#include "backend/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const plat::ScriptResult r = plat::parse_script(std::string(reinterpret_cast<const char*>(data), size));
    if (!r.error.empty()) {
        if (!r.events.empty() || r.error.find('\n') != std::string::npos || r.error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (std::size_t i = 1; i < r.events.size(); ++i) {
        if (r.events[i - 1].ms > r.events[i].ms) std::abort();
    }
    return 0;
}
