// The headless driver's input script: any text gives events in time order or one error.
#include <cstdlib>
#include <string>

#include "backend/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const plat::ScriptResult r = plat::parse_script(std::string(reinterpret_cast<const char*>(data), size));
    if (!r) {
        const std::string& why = r.error().reason;
        if (why.find('\n') != std::string::npos || why.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (std::size_t i = 1; i < r->size(); ++i) {
        if ((*r)[i - 1].ms > (*r)[i].ms) std::abort();
    }
    return 0;
}
