// Loading the program's resources: strings and icons.
#include <cstring>

#include "kernel/resources.h"
#include "state.h"

namespace {

bool is_int_resource(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

}  // namespace

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0 || instance != plat::state().instance) return 0;
    for (const plat::StringResource& s : plat::ProgramResources.strings) {
        if (s.id != id) continue;
        const std::size_t n = std::min<std::size_t>(s.text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, s.text.data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    buffer[0] = '\0';
    return 0;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (instance != plat::state().instance || !is_int_resource(name)) return 0;
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    for (const plat::IconResource& icon : plat::ProgramResources.icons)
        if (icon.id == id) return (static_cast<std::uint32_t>(plat::HandleKind::Icon) << 28) | id;
    return 0;
}
