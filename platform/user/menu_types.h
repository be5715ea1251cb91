// Menus as the window manager keeps them: for now the system menu, its entries by command.
#pragma once

#include <string>
#include <vector>

#include "win.h"

namespace plat {

struct MenuItem {
    UINT id = 0;  // the command it sends; 0 for a separator
    std::string text;  // '&' marks the mnemonic, '\t' parts off the key's name
    UINT flags = 0;    // MF_GRAYED, MF_DISABLED, MF_SEPARATOR

    bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool can_choose() const { return !separator() && !(flags & (MF_GRAYED | MF_DISABLED)); }
};

struct Menu {
    std::vector<MenuItem> items;
};

// While a menu's popup is up: the menu it shows and the entry marked (-1: none).
struct MenuTracking {
    const Menu* menu = nullptr;
    int marked = -1;
};

}  // namespace plat
