// The help file reader: any bytes give a file or the first wrong line, within the reader's
// limits.
#include <cstdlib>
#include <string_view>

#include "help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto r = plat::help::parse_help_file(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r) {
        if (r.error().reason.empty() || r.error().line < 1) std::abort();
        return 0;
    }
    if (r->topics.size() > plat::help::kMaxTopics) std::abort();
    for (const auto& topic : r->topics) {
        if (r->find(topic.context) == nullptr) std::abort();
    }
    return 0;
}
