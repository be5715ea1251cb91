// The message filter chain that modal loops call before handling a message.
#include <algorithm>

#include "user/window_manager.h"

FARPROC SetWindowsHook(int kind, FARPROC hook) {
    plat::Platform& p = plat::state();
    if (kind != WH_MSGFILTER || !hook) return nullptr;
    const FARPROC previous = p.queue.msg_filters.empty() ? nullptr : reinterpret_cast<FARPROC>(p.queue.msg_filters.front());
    p.queue.msg_filters.insert(p.queue.msg_filters.begin(), reinterpret_cast<HOOKPROC>(hook));
    return previous;
}

BOOL UnhookWindowsHook(int kind, FARPROC hook) {
    plat::Platform& p = plat::state();
    if (kind != WH_MSGFILTER) return FALSE;
    const auto it = std::find(p.queue.msg_filters.begin(), p.queue.msg_filters.end(), reinterpret_cast<HOOKPROC>(hook));
    if (it == p.queue.msg_filters.end()) return FALSE;
    p.queue.msg_filters.erase(it);
    return TRUE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, FARPROC* next) {
    if (!next || !*next) return 0;
    return reinterpret_cast<HOOKPROC>(*next)(code, wParam, lParam);
}

namespace plat {

// Gives the filters a message of a modal loop; nonzero when one of them took it.
LRESULT call_msg_filter(MSG* msg, int code) {
    Platform& p = state();
    if (p.queue.msg_filters.empty()) return 0;
    return p.queue.msg_filters.front()(code, 0, reinterpret_cast<LPARAM>(msg));
}

}  // namespace plat
