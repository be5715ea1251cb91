#include "backend/x11/x11_buttons.h"

namespace plat {

Button x11_button(unsigned x_button) {
    switch (x_button) {
    case 1: return Button::Left;
    case 2: return Button::Middle;
    case 3: return Button::Right;
    case 4: return Button::WheelUp;
    case 5: return Button::WheelDown;
    case 6: return Button::WheelLeft;
    case 7: return Button::WheelRight;
    default: return Button::Side;  // the side buttons and any further ones
    }
}

}  // namespace plat
