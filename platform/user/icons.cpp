// Icons: a module's own from its resources, or the platform's system icons. A handle holds
// the module's index (0 for the system) and the icon's number, so it needs no table.
#include "gdi/picture.h"
#include "kernel/kernel_state.h"
#include "user/look/system_icons.h"

namespace {

constexpr std::uint32_t kIconKind = static_cast<std::uint32_t>(plat::HandleKind::Icon) << 28;

bool is_int_resource(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

HICON icon_handle(std::size_t module, unsigned id) {
    return kIconKind | static_cast<std::uint32_t>(module << 16) | id;
}

plat::Picture module_icon(const plat::ResourceTable& table, unsigned id) {
    for (const plat::IconResource& icon : table.icons)
        if (icon.id == id) return {icon.width, icon.height, icon.pixels};
    return {};
}

plat::Picture picture_of(HICON icon) {
    if ((icon & 0xF0000000) != kIconKind) return {};
    const std::size_t module = (icon >> 16) & 0xFFF;
    const unsigned id = icon & 0xFFFF;
    if (module == 0) {
        const auto icon = plat::look::system_icon(id);
        return icon ? plat::Picture{icon->width, icon->height, icon->pixels} : plat::Picture{};
    }
    const plat::ResourceTable* table =
        plat::kernel().modules.find((static_cast<std::uint32_t>(plat::HandleKind::Instance) << 28) | module);
    return table ? module_icon(*table, id) : plat::Picture{};
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!is_int_resource(name)) return 0;
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    if (!instance) return plat::look::system_icon(id) ? icon_handle(0, id) : 0;
    const plat::KernelState& k = plat::kernel();
    const std::size_t module = k.modules.index_of(instance);
    if (!module || !module_icon(*k.modules.find(instance), id).width) return 0;
    return icon_handle(module, id);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    const plat::Picture picture = picture_of(icon);
    if (!picture.width) return FALSE;
    return plat::draw_picture(dc, x, y, picture) ? TRUE : FALSE;
}
