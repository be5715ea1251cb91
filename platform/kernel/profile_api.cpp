// The profile calls over the profile store.
#include <cstdio>
#include <cstring>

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

// The run's own value for the key, else the file's.
std::optional<std::string> profile_value(LPCSTR file, LPCSTR section, LPCSTR key) {
    plat::KernelState& k = plat::kernel();
    if (auto value = k.overrides.get(section, key)) return value;
    return k.profiles.get(file, section, key);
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
    // and the cause for the one who looks, without the text itself.
    if (!written) plat::tell("settings not saved: %s", written.error().reason.c_str());
    return written ? TRUE : FALSE;
}

namespace {

// In the desktop's own language, Windows-1252.
std::string_view failure_text(plat::WriteFailure failure) {
    switch (failure) {
    case plat::WriteFailure::none:
        return "";
    case plat::WriteFailure::disk_full:
        return "Der Datentr\xE4ger ist voll.";
    case plat::WriteFailure::read_only_file:
        return "Die Datei ist schreibgesch\xFCtzt.";
    case plat::WriteFailure::read_only_folder:
        return "Der Ordner der Datei ist schreibgesch\xFCtzt.";
    case plat::WriteFailure::read_only_disk:
        return "Der Datentr\xE4ger ist schreibgesch\xFCtzt.";
    case plat::WriteFailure::locked:
        return "Die Datei ist gesperrt.";
    case plat::WriteFailure::too_big:
        return "Die Datei ist zu gro\xDF.";
    case plat::WriteFailure::unreadable:
        return "Die Datei kann nicht gelesen werden.";
    case plat::WriteFailure::other:
        break;
    }
    return "Die Datei kann nicht geschrieben werden.";
}

}  // namespace

int GetProfileWriteFailureText(LPSTR buffer, int size) {
    return copy_out(failure_text(plat::kernel().last_profile_write), buffer, size);
}
