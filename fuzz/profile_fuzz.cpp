// The profile file: any bytes parse; a write changes its own line and nothing else, the
// written key reads back, every other look-up answers as before, and writing the same again
// changes nothing more.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/ansi_case.h"
#include "kernel/profile_store.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool line_break(char c) { return c == '\r' || c == '\n'; }

// The names the file itself uses, so that look-ups meet real sections and keys.
std::vector<std::pair<std::string, std::string>> names_in(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> names;
    std::string section;
    std::size_t pos = 0;
    while (pos < bytes.size() && names.size() < 64) {
        std::size_t end = pos;
        while (end < bytes.size() && !line_break(bytes[end])) ++end;
        const std::string line = trimmed(bytes.substr(pos, end - pos));
        if (!line.empty() && line[0] == '[') {
            section = trimmed(line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1));
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            names.emplace_back(section, trimmed(line.substr(0, eq)));
        }
        pos = end + 1;
    }
    return names;
}

bool same(const std::string& a, const std::string& b) { return plat::compare_ignore_case_1252(trimmed(a), trimmed(b)) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(24);
    const std::string key = in.ConsumeRandomLengthString(24);
    const bool removing = in.ConsumeBool();
    const std::string value = in.ConsumeRandomLengthString(24);
    const std::string extra_section = in.ConsumeRandomLengthString(24);
    const std::string extra_key = in.ConsumeRandomLengthString(24);
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    const plat::ProfileFile before(bytes);
    plat::ProfileFile after(bytes);
    const std::optional<std::string_view> written = removing ? std::nullopt : std::optional<std::string_view>(value);
    after.set(section, key, written);

    // Whether the entry can be stored at all: the store refuses what would not stay one line.
    plat::ProfileFile probe;
    probe.set(section, key.empty() ? "k" : key, "v");
    const bool storable = !probe.bytes().empty() && !trimmed(key).empty();
    if (!removing && storable && value.find_first_of("\r\n") == std::string::npos) {
        check(after.get(section, key) == trimmed(value));
    } else if (removing) {
        // The first key of the name is gone; a later one of the same name may now answer.
    } else {
        check(after.bytes() == bytes);
    }

    // Every other look-up answers as before.
    auto lookups = names_in(bytes);
    lookups.emplace_back(extra_section, extra_key);
    lookups.emplace_back(section, extra_key);
    lookups.emplace_back(extra_section, key);
    for (const auto& [s, k] : lookups) {
        if (same(s, section) && same(k, key)) continue;
        check(before.get(s, k) == after.get(s, k));
    }

    // Every other byte stays: one stretch of the old bytes is replaced, and it lies within
    // one line unless a whole line was removed.
    const std::string& now = after.bytes();
    std::size_t prefix = 0;
    while (prefix < bytes.size() && prefix < now.size() && bytes[prefix] == now[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < bytes.size() - prefix && suffix < now.size() - prefix &&
           bytes[bytes.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const std::string removed = bytes.substr(prefix, bytes.size() - prefix - suffix);
    if (removing) {
        check(now.size() <= bytes.size());
        std::size_t breaks = 0;
        for (std::size_t i = 0; i < removed.size(); ++i) {
            if (line_break(removed[i]) && !(removed[i] == '\r' && i + 1 < removed.size() && removed[i + 1] == '\n')) ++breaks;
        }
        check(breaks <= 1);
    } else {
        check(removed.find_first_of("\r\n") == std::string::npos);
    }

    // Writing the same again changes nothing more.
    plat::ProfileFile again(now);
    if (!removing) {
        again.set(section, key, written);
        check(again.bytes() == now);
    }
    // What was written parses as the edited text did.
    check(again.get(section, key) == after.get(section, key));
    return 0;
}
