#include "program.h"

#include "config/config.h"
#include "shell/shell.h"

namespace app {
namespace {

constexpr plat::HackSetting kHackSettings[] = {
    {"speed", "MS", kSaverSection, "Speed", 1, 65535, false},
    {"intro", "KIND", CollectionSection, "introType", -3, 13, false},
    // The font's size in pixels is stored as a negative height (0: the font's own).
    {"font-size", "PIXELS", kSaverSection, FontHeightKey, 0, 999, true},
};

constexpr unsigned kWindowIconId = 100;  // the program's icon

}  // namespace

plat::ProgramModule saver_program(std::string_view command) {
    plat::ProgramModule program;
    program.entry = SaverEntry;
    program.resources = &plat::ProgramResources;
    program.product = {"olvenar", command, "Olvenar"};
    program.hack_settings = kHackSettings;
    return program;
}

const plat::IconResource* window_icon() {
    for (const plat::IconResource& icon : plat::ProgramResources.icons)
        if (icon.id == kWindowIconId) return &icon;
    return nullptr;
}

}  // namespace app
