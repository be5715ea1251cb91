// The program's compiled resources: what the resource compiler makes of res/.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace plat {

struct StringResource {
    unsigned id;
    std::string_view text;  // Windows-1252 bytes
};

struct IconResource {
    unsigned id;
    int width;
    int height;
    std::span<const std::uint32_t> pixels;  // ARGB, rows top to bottom; alpha 0 or 255
};

struct DialogControlResource {
    int id;                       // -1 for controls without an id
    std::string_view class_name;  // "BUTTON", "EDIT", "STATIC", ...
    std::string_view text;
    int x, y, cx, cy;             // dialog units
    std::uint32_t style;          // WS_CHILD | WS_VISIBLE | the control's styles
    std::uint32_t ex_style;
};

struct DialogResource {
    unsigned id;
    int x, y, cx, cy;  // dialog units
    std::uint32_t style;
    std::string_view caption;
    std::string_view font_face;
    int font_points;  // 0 when the template names no font
    std::span<const DialogControlResource> controls;
};

struct ModuleDefinition {
    std::string_view name;
    std::string_view description;
    int heap_size;
    int stack_size;
    std::span<const std::string_view> exports;
};

struct ResourceTable {
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
    std::span<const DialogResource> dialogs;
    ModuleDefinition module;
};

// The platform's own dialogs (the message box), from platform/user/res/platform.rc.
extern const ResourceTable PlatformResources;
// The common dialogs' own, made from platform/commdlg/res/commdlg.rc.
extern const ResourceTable CommonDialogResources;

}  // namespace plat
