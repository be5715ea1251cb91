// The X server's pointer buttons in the platform's terms: 4 to 7 are the wheel's notches.
#pragma once

#include "backend/backend.h"

namespace plat {

Button x11_button(unsigned x_button);

}  // namespace plat
