// Icons: a module's own from its resources, or the platform's system icons. A handle holds
// the module's index (0 for the system) and the icon's number, so it needs no table.
#include "kernel/kernel_state.h"
#include "user/dc_canvas.h"
#include "user/look/system_icons.h"

namespace {

constexpr std::uint32_t kIconKind = static_cast<std::uint32_t>(plat::HandleKind::Icon) << 28;

bool is_int_resource(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

HICON icon_handle(std::size_t module, unsigned id) {
    return kIconKind | static_cast<std::uint32_t>(module << 16) | id;
}

using plat::look::IconPicture;

std::optional<IconPicture> module_icon(const plat::ResourceTable& table, unsigned id) {
    for (const plat::IconResource& icon : table.icons)
        if (icon.id == id) return IconPicture{icon.width, icon.height, icon.pixels};
    return std::nullopt;
}

std::optional<IconPicture> picture_of(HICON icon) {
    if ((icon & 0xF0000000) != kIconKind) return std::nullopt;
    const std::size_t module = (icon >> 16) & 0xFFF;
    const unsigned id = icon & 0xFFFF;
    if (module == 0) return plat::look::system_icon(id);
    const plat::ResourceTable* table =
        plat::kernel().modules.find((static_cast<std::uint32_t>(plat::HandleKind::Instance) << 28) | module);
    return table ? module_icon(*table, id) : std::nullopt;
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!is_int_resource(name)) return 0;
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    if (!instance) return plat::look::system_icon(id) ? icon_handle(0, id) : 0;
    const plat::KernelState& k = plat::kernel();
    const std::size_t module = k.modules.index_of(instance);
    if (!module || !module_icon(*k.modules.find(instance), id)) return 0;
    return icon_handle(module, id);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    const auto picture = picture_of(icon);
    const auto canvas = plat::canvas_of(dc);
    if (!picture || !canvas) return FALSE;
    // The platform's own icons are drawn for the screen's resolution; a module's as it has it.
    if ((icon & 0x0FFF0000) == 0) return plat::look::draw_system_icon(*canvas, x, y, icon & 0xFFFF) ? TRUE : FALSE;
    canvas->picture(x, y, picture->width, picture->height, picture->pixels);
    return TRUE;
}
