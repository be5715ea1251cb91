// The profile calls over the profile store.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "kernel/cp1252.h"
#include "kernel/kernel_state.h"
#include "kernel/product.h"

namespace {

std::string_view text_of(LPCSTR s) { return s ? std::string_view(s) : std::string_view(); }

int copy_out(std::string_view text, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace

namespace {

// A profile that is there but cannot be read leaves every key at the program's default:
// said once, for the one who looks, whether the program was reading or writing.
void tell_read_failure(const std::string& reason) {
    plat::KernelState& k = plat::kernel();
    if (k.told_read_failure) return;
    k.told_read_failure = true;
    plat::tell("cannot read the settings, so the defaults apply: %s", reason.c_str());
}

// The run's own value for the key, else the file's.
std::optional<std::string> profile_value(LPCSTR file, LPCSTR section, LPCSTR key) {
    plat::KernelState& k = plat::kernel();
    if (auto value = k.overrides.get(section, key)) return value;
    auto value = k.profiles.get(file, section, key);
    if (const auto& failure = k.profiles.read_failure()) tell_read_failure(failure->reason);
    return value;
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    if (!section || !key || !file) return static_cast<UINT>(defaultValue);
    const auto value = profile_value(file, section, key);
    if (!value) return static_cast<UINT>(defaultValue);
    // Callers read the result as 16 bits, signed or unsigned as their field is.
    return static_cast<UINT>(static_cast<int>(plat::parse_profile_int(*value)));
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size, LPCSTR file) {
    const auto value = (section && key && file) ? profile_value(file, section, key) : std::nullopt;
    return copy_out(value ? std::string_view(*value) : text_of(defaultText), buffer, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file) {
    plat::KernelState& p = plat::kernel();
    p.last_profile_write = plat::WriteFailure::other;
    p.last_profile_file = p.profiles.dir() / (file ? file : "");
    if (p.fails(plat::Failable::WritePrivateProfileString) || !section || !file) return FALSE;
    const std::optional<std::string_view> k = key ? std::optional<std::string_view>(key) : std::nullopt;
    const std::optional<std::string_view> v = text ? std::optional<std::string_view>(text) : std::nullopt;
    if (k && v && p.overrides.write(section, *k, *v)) {
        p.last_profile_write = plat::WriteFailure::none;
        return TRUE;
    }
    const plat::WriteResult written = p.profiles.write(file, section, k, v);
    p.last_profile_write = written ? plat::WriteFailure::none : written.error().failure;
    // Where the user acts, the program says so in its own words; this line names the file
    // and the cause for the one who looks, without the text itself. A file that cannot be
    // read is told as such, once: the write may be the program's own (an intro kind noted),
    // not the user's asking.
    if (written) return TRUE;
    if (written.error().failure == plat::WriteFailure::unreadable || p.profiles.read_failure())
        tell_read_failure(written.error().reason);
    else
        plat::tell("settings not saved: %s", written.error().reason.c_str());
    return FALSE;
}

namespace {

// In the desktop's own language, Windows-1252; %s is where the file is named.
std::string_view failure_text(plat::WriteFailure failure) {
    switch (failure) {
    case plat::WriteFailure::none:
        return "";
    case plat::WriteFailure::disk_full:
        return "Der Datentr\xE4ger ist voll.";
    case plat::WriteFailure::read_only_file:
        return "Die Datei %s ist schreibgesch\xFCtzt.";
    case plat::WriteFailure::read_only_folder:
        return "Der Ordner der Datei %s ist schreibgesch\xFCtzt.";
    case plat::WriteFailure::read_only_disk:
        return "Der Datentr\xE4ger ist schreibgesch\xFCtzt.";
    case plat::WriteFailure::locked:
        return "Die Datei %s ist gesperrt.";
    case plat::WriteFailure::too_big:
        return "Die Datei %s ist zu gro\xDF.";
    case plat::WriteFailure::unreadable:
        return "Die Datei %s kann nicht gelesen werden.";
    case plat::WriteFailure::other:
        break;
    }
    return "Die Datei %s kann nicht geschrieben werden.";
}

// The text with the file named in it: by its full path, or where that does not fit the
// caller's buffer or the code page, by its name alone.
int copy_naming(std::string_view text, const std::filesystem::path& file, LPSTR buffer, int size) {
    const std::size_t at = text.find("%s");
    if (at == std::string_view::npos) return copy_out(text, buffer, size);
    const auto with = [&](std::string_view name) {
        return std::string(text.substr(0, at)) + std::string(name) + std::string(text.substr(at + 2));
    };
    const std::optional<std::string> path = plat::utf8_to_cp1252_exact(file.string());
    std::string named = path ? with(*path) : std::string();
    if (named.empty() || named.size() >= static_cast<std::size_t>(std::max(size, 0)))
        named = with(plat::utf8_to_cp1252(file.filename().string()));
    return copy_out(named, buffer, size);
}

}  // namespace

int GetProfileWriteFailureText(LPSTR buffer, int size) {
    const plat::KernelState& k = plat::kernel();
    return copy_naming(failure_text(k.last_profile_write), k.last_profile_file, buffer, size);
}

int GetProfileReadFailureText(LPSTR buffer, int size) {
    const plat::KernelState& k = plat::kernel();
    const auto& failure = k.profiles.read_failure();
    if (!failure) return copy_out("", buffer, size);
    return copy_naming("Die Datei %s kann nicht gelesen werden. Es werden die Standardeinstellungen gezeigt.",
                       failure->file, buffer, size);
}
