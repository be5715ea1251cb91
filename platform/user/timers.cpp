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
    Platform& p = state();
    Timer* due = nullptr;
    for (Timer& t : p.queue.timers)
        if (t.due <= now && (!due || t.due < due->due)) due = &t;
    if (!due) return false;
    msg = {due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->callback), static_cast<DWORD>(now), {}};
    due->due = now + effective_interval(due->interval);
    return true;
}

std::optional<std::uint64_t> next_timer_due() {
    std::optional<std::uint64_t> next;
    for (const Timer& t : state().queue.timers)
        if (!next || t.due < *next) next = t.due;
    return next;
}

}  // namespace plat

UINT SetTimer(HWND window, UINT id, UINT milliseconds, FARPROC callback) {
    plat::Platform& p = plat::state();
    if (p.fails(plat::Failable::SetTimer) || !plat::find_window(window)) return 0;
    const std::uint64_t due = p.backend.now_ms() + plat::effective_interval(milliseconds);
    for (plat::Timer& t : p.queue.timers)
        if (t.window == window && t.id == id) {
            t = {window, id, milliseconds, due, callback};
            return id ? id : 1;
        }
    p.queue.timers.push_back({window, id, milliseconds, due, callback});
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
    plat::Platform& p = plat::state();
    const auto old = p.queue.timers.size();
    p.queue.timers.erase(std::remove_if(p.queue.timers.begin(), p.queue.timers.end(),
                                  [&](const plat::Timer& t) { return t.window == window && t.id == id; }),
                   p.queue.timers.end());
    return p.queue.timers.size() != old ? TRUE : FALSE;
}
