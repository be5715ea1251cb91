/*
 * Answers two questions from one settings file: whether protection is on, and whether a typed text
 * matches the stored password. Both look values up through the same profile reader, which is told
 * at construction to hold its last reading. The password check works in fixed buffers that it
 * wipes before returning.
 */
#include "protection.h"

#include <algorithm>

#include "password/scramble.h"
#include "shell/saver_names.h"

namespace guardian {
namespace {

constexpr const char* kFile = SAVER_INI_FILE;
constexpr const char* kSection = SAVER_SECTION;
constexpr const char* kKey = SAVER_PWPROTECTED_KEY;
constexpr const char* kPasswordSection = PASSWORD_SECTION;
constexpr const char* kPasswordKey = PASSWORD_KEY;

// A password's text in one of the program's buffers: cut to 20 characters, as it reads them.
void put(char (&buffer)[PASSWORD_BUFFER_SIZE], std::string_view text) {
    const std::size_t n = std::min(text.size(), sizeof buffer - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = '\0';
}

}  // namespace

// The path is joined before dir is moved from, because file_ is declared ahead of store_; keep
// that order.
Protection::Protection(std::filesystem::path dir) : file_(dir / kFile), store_(std::move(dir)) {
    // Gone, emptied or unusable later: what was read before stands.
    store_.hold_last_reading(true);
}

std::optional<std::string> Protection::unreadable() const { return plat::profile_unusable(file_); }

bool Protection::read() {
    // A failed or empty read leaves the earlier bytes in place.
    if (auto bytes = store_.read(kFile); bytes && !bytes->empty()) bytes_ = std::move(bytes);
    // Only the low 16 bits count: 65536 becomes 0, off, while 65537 and -1 are on. A missing key
    // is off.
    on_ = static_cast<std::uint16_t>(plat::parse_profile_int(store_.get(kFile, kSection, kKey).value_or("0"))) != 0;
    return on_;
}

bool Protection::password_right(std::string_view typed) {
    char scrambled[PASSWORD_BUFFER_SIZE] = {};
    char stored[PASSWORD_BUFFER_SIZE] = {};
    put(scrambled, typed);
    {
        std::optional<std::string> value = store_.get(kFile, kPasswordSection, kPasswordKey);
        if (value) {
            put(stored, *value);
            // Wiped here, while the string still owns its text.
            ClearPasswordText(value->data(), static_cast<int>(value->size()));
        }
    }
    ScramblePassword(scrambled);
    const bool right = lstrcmpi(stored, scrambled) == 0;
    ClearPasswordText(scrambled, sizeof scrambled);
    ClearPasswordText(stored, sizeof stored);
    return right;
}

}  // namespace guardian
