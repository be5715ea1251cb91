// The saver as the platform runs it: its entry, its resources, its names and the settings of
// its hack mode, handed to the platform's start-up.
#pragma once

#include <span>

#include "kernel/product.h"
#include "kernel/resources.h"
#include "shell/saver_names.h"
#include "startup/hack_mode.h"
#include "startup/startup.h"

namespace plat {
// Made at build time from the program's resource script and module-definition file.
extern const ResourceTable ProgramResources;
}  // namespace plat

namespace app {

// The saver's section and that of its collection in control.ini.
inline constexpr const char* kSaverSection = SAVER_SECTION;
inline constexpr const char* kCollectionSection = COLLECTION_SECTION;

// command: the program's command, whose messages these are.
plat::ProgramModule saver_program(std::string_view command);

// The icon the desktop shows for the program's windows; none when the resources lack it.
const plat::IconResource* window_icon();

}  // namespace app
