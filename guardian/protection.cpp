#include "protection.h"

#include "shell/saver_names.h"

namespace guardian {
namespace {

constexpr const char* kFile = SAVER_INI_FILE;
constexpr const char* kSection = SAVER_SECTION;
constexpr const char* kKey = SAVER_PWPROTECTED_KEY;

}  // namespace

Protection::Protection(std::filesystem::path dir) : file_(dir / kFile), store_(std::move(dir)) {
    // Gone, emptied or unusable later: what was read before stands.
    store_.hold_last_reading(true);
}

std::optional<std::string> Protection::unreadable() const { return plat::profile_unusable(file_); }

bool Protection::read() {
    if (auto bytes = store_.read(kFile); bytes && !bytes->empty()) bytes_ = std::move(bytes);
    on_ = static_cast<std::uint16_t>(plat::parse_profile_int(store_.get(kFile, kSection, kKey).value_or("0"))) != 0;
    return on_;
}

}  // namespace guardian
