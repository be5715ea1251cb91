// The message queue: posted messages first, then input, then paint requests, then timer
// ticks. With nothing to do the platform waits on the backend until the next due tick.
#include "kernel/profile_store.h"
#include "user/input.h"
#include "user/timers.h"
#include "user/window_manager.h"

namespace plat {
namespace {

HWND window_needing_paint(const std::vector<HWND>& list) {
    for (HWND h : list) {
        const Window* w = find_window(h);
        if (!w || !w->visible()) continue;
        if (!w->update.empty() || w->frame_pending) return h;
        if (HWND c = window_needing_paint(w->children)) return c;
    }
    return 0;
}

void present(Platform& p) {
    if (!p.gdi.screen.has_dirty()) return;
    const std::vector<Rect> changed = p.gdi.screen.take_dirty();
    p.backend.present(p.gdi.screen, changed);
}

}  // namespace
}  // namespace plat

using plat::state;

BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
    plat::Platform& p = state();
    MSG none{};
    MSG& m = msg ? *msg : none;
    for (;;) {
        const std::uint64_t now = p.backend.now_ms();
        if (!p.queue.posted.empty()) {
            m = p.queue.posted.front();
            p.queue.posted.pop_front();
            return TRUE;
        }
        if (p.queue.quit_code) {
            m = {0, WM_QUIT, static_cast<WPARAM>(*p.queue.quit_code), 0, static_cast<DWORD>(now), {}};
            p.queue.quit_code.reset();
            return FALSE;
        }
        if (plat::take_input_message(m)) return TRUE;
        if (p.queue.quit_code) continue;
        if (const HWND h = plat::window_needing_paint(p.wm.top_level)) {
            m = {h, WM_PAINT, 0, 0, static_cast<DWORD>(now), {}};
            return TRUE;
        }
        if (plat::take_due_timer(m, now)) return TRUE;
        plat::present(p);
        if (plat::input_waiting()) continue;
        p.backend.wait(plat::next_timer_due());
    }
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    plat::Platform& p = state();
    if (window && !plat::find_window(window)) return FALSE;
    p.queue.posted.push_back({window, message, wParam, lParam, static_cast<DWORD>(p.backend.now_ms()), {}});
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const plat::Window* w = plat::find_window(window);
    if (!w || !w->proc) return 0;
    return w->proc(window, message, wParam, lParam);
}

// Typed characters come from the backend as their own input, right after their key.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    return msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    plat::Platform& p = state();
    if (msg->message == WM_TIMER && msg->lParam) {
        using TimerProc = void (*)(HWND, UINT, UINT, DWORD);
        reinterpret_cast<TimerProc>(msg->lParam)(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
        p.backend.tick_handled(p.gdi.screen);
        return 0;
    }
    if (msg->message == WM_PAINT) {
        plat::send_paint(msg->hwnd);
        return 0;
    }
    const LRESULT r = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_TIMER) p.backend.tick_handled(p.gdi.screen);
    return r;
}

void PostQuitMessage(int exitCode) { state().queue.quit_code = exitCode; }

UINT RegisterWindowMessage(LPCSTR name) {
    plat::Platform& p = state();
    if (p.fails(plat::Failable::RegisterWindowMessage) || !name || !*name) return 0;
    for (std::size_t i = 0; i < p.kernel.registered_messages.size(); ++i)
        if (plat::compare_ignore_case_1252(p.kernel.registered_messages[i], name) == 0) return 0xC000 + static_cast<UINT>(i);
    if (p.kernel.registered_messages.size() >= 0x4000) return 0;
    p.kernel.registered_messages.emplace_back(name);
    return 0xC000 + static_cast<UINT>(p.kernel.registered_messages.size() - 1);
}
