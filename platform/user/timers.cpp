// Timers. A tick is made only when it is due and nothing else waits, and a timer never has
// more than one tick pending, so a slow step never builds a backlog.
#include <algorithm>

#include "user/timers.h"
#include "user/window_manager.h"

namespace plat {

// An interval of 0 ticks at the platform's timer resolution, the PC clock's 55 ms.
constexpr UINT kTimerResolutionMs = 55;

constexpr UINT effective_interval(UINT ms) { return ms ? ms : kTimerResolutionMs; }

bool take_due_timer(MSG& msg, std::uint64_t now) {
    Timer* due = nullptr;
    for (Timer& t : plat::queue_state().timers)
        if (t.due <= now && (!due || t.due < due->due)) due = &t;
    if (!due) return false;
    msg = {due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->callback), static_cast<DWORD>(now), {}};
    due->due = now + effective_interval(due->interval);
    return true;
}

std::optional<std::uint64_t> next_timer_due() {
    std::optional<std::uint64_t> next;
    for (const Timer& t : plat::queue_state().timers)
        if (!next || t.due < *next) next = t.due;
    return next;
}

}  // namespace plat

UINT SetTimer(HWND window, UINT id, UINT milliseconds, FARPROC callback) {
    if (plat::kernel().fails(plat::Failable::SetTimer) || !plat::find_window(window)) return 0;
    const std::uint64_t due = plat::running_backend().now_ms() + plat::effective_interval(milliseconds);
    for (plat::Timer& t : plat::queue_state().timers)
        if (t.window == window && t.id == id) {
            t = {window, id, milliseconds, due, callback};
            return id ? id : 1;
        }
    plat::queue_state().timers.push_back({window, id, milliseconds, due, callback});
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
    const auto old = plat::queue_state().timers.size();
    plat::queue_state().timers.erase(std::remove_if(plat::queue_state().timers.begin(), plat::queue_state().timers.end(),
                                  [&](const plat::Timer& t) { return t.window == window && t.id == id; }),
                   plat::queue_state().timers.end());
    return plat::queue_state().timers.size() != old ? TRUE : FALSE;
}
