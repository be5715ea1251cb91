// The drawing part of the platform state: the screen, what lies under the windows, objects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gdi/font.h"
#include "gdi/gdi_types.h"
#include "geometry/surface.h"
#include "kernel/handle_table.h"
#include "kernel/state_part.h"

namespace plat {

struct GdiState {
    GdiState(int width, int height, std::span<std::uint32_t> storage) : screen(width, height, storage) {}

    Surface screen;
    std::optional<Surface> desktop;  // what lies under the program's windows, where it is shown
    std::unique_ptr<FontLibrary> fonts;
    HandleTable<GdiObject> objects{HandleKind::GdiObject};
    HandleTable<DeviceContext> dcs{HandleKind::DC};
    std::vector<HGDIOBJ> stock;
    int dpi = 96;  // logical dots per inch
};

// The running platform's gdi part.
inline GdiState& gdi() { return current_part<GdiState>("gdi"); }

}  // namespace plat
