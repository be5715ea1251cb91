// The message filter chain that modal loops call before handling a message.
#include <algorithm>

#include "user/window_manager.h"

FARPROC SetWindowsHook(int kind, FARPROC hook) {
    if (kind != WH_MSGFILTER || !hook) return nullptr;
    const FARPROC previous = plat::queue_state().msg_filters.empty() ? nullptr : reinterpret_cast<FARPROC>(plat::queue_state().msg_filters.front());
    plat::queue_state().msg_filters.insert(plat::queue_state().msg_filters.begin(), reinterpret_cast<HOOKPROC>(hook));
    return previous;
}

BOOL UnhookWindowsHook(int kind, FARPROC hook) {
    if (kind != WH_MSGFILTER) return FALSE;
    const auto it = std::find(plat::queue_state().msg_filters.begin(), plat::queue_state().msg_filters.end(), reinterpret_cast<HOOKPROC>(hook));
    if (it == plat::queue_state().msg_filters.end()) return FALSE;
    plat::queue_state().msg_filters.erase(it);
    return TRUE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, FARPROC* next) {
    if (!next || !*next) return 0;
    return reinterpret_cast<HOOKPROC>(*next)(code, wParam, lParam);
}

namespace plat {

// Gives the filters a message of a modal loop; nonzero when one of them took it.
LRESULT call_msg_filter(MSG* msg, int code) {
    if (plat::queue_state().msg_filters.empty()) return 0;
    return plat::queue_state().msg_filters.front()(code, 0, reinterpret_cast<LPARAM>(msg));
}

}  // namespace plat
