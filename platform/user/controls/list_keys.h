// The keys of a list, as the list box and the combo box share them.
#pragma once

#include <optional>

#include "user/controls/list_model.h"
#include "win.h"

namespace plat::controls {

// The list's move for a key, if it is one of the list's keys.
inline std::optional<ListModel::Key> list_key_of(WPARAM vk) {
    switch (vk) {
    case VK_UP: return ListModel::Key::Up;
    case VK_DOWN: return ListModel::Key::Down;
    case VK_PRIOR: return ListModel::Key::PageUp;
    case VK_NEXT: return ListModel::Key::PageDown;
    case VK_HOME: return ListModel::Key::Home;
    case VK_END: return ListModel::Key::End;
    default: return std::nullopt;
    }
}

// WM_MOUSEWHEEL's turn in notches.
inline int wheel_notches(WPARAM wParam) {
    return static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(wParam))) / WHEEL_DELTA;
}

}  // namespace plat::controls
