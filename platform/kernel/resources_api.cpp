// Loading a module's string resources, found through its instance.
#include <cstring>

#include "kernel/kernel_state.h"

// Size counts the terminator: with size 4, "Hello" is stored as "Hel" and the result is 3. An
// unknown id leaves an empty string, while an unknown instance returns 0 with the buffer
// untouched.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const plat::ResourceTable* table = plat::kernel().modules.find(instance);
    if (!table) return 0;
    for (const plat::StringResource& s : table->strings) {
        if (s.id != id) continue;
        const std::size_t n = std::min<std::size_t>(s.text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, s.text.data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    buffer[0] = '\0';
    return 0;
}
