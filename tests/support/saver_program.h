// The saver as its own tests run it on the virtual screen: its resources and its names.
#pragma once

#include "program.h"
#include "virtual_screen.h"

namespace support {

inline TestProgram saver_program() { return {&plat::ProgramResources, app::saver_program("olvenar").product}; }

}  // namespace support
