// The message queue: posted messages first, then input, then paint requests, then timer
// ticks. With nothing to do the platform waits on the backend until the next due tick.
#include "kernel/ansi_case.h"
#include "user/input.h"
#include "user/timers.h"
#include "user/window_manager.h"

namespace plat {
namespace {

// Feeds the program's message loop: GetMessage picks the next message by priority and
// DispatchMessage delivers it. Paint messages are not stored but made up whenever this search
// finds a visible window with an update region or a frame due, parents before their children.
// Dispatching must therefore clear that state, as send_paint does, or the same message would come
// back at once. The screen is presented only when nothing is left to hand out, so a run of
// painting reaches the backend together.
HWND window_needing_paint(const std::vector<HWND>& list) {
    for (HWND h : list) {
        const Window* w = find_window(h);
        if (!w || !w->visible()) continue;
        if (!w->update.empty() || w->frame_pending) return h;
        if (HWND c = window_needing_paint(w->children)) return c;
    }
    return 0;
}

void present() {
    if (!plat::gdi().screen.has_dirty()) return;
    const std::vector<Rect> changed = plat::gdi().screen.take_dirty();
    plat::running_backend().present(plat::gdi().screen, changed);
}

}  // namespace
}  // namespace plat


BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
    MSG none{};
    // With a null msg the message is still taken from the queue, and its contents are dropped.
    MSG& m = msg ? *msg : none;
    for (;;) {
        const std::uint64_t now = plat::running_backend().now_ms();
        if (!plat::queue_state().posted.empty()) {
            m = plat::queue_state().posted.front();
            plat::queue_state().posted.pop_front();
            return TRUE;
        }
        // Reached only once the posted messages are used up. The code is reset, so one call to
        // PostQuitMessage yields FALSE once.
        if (plat::queue_state().quit_code) {
            m = {0, WM_QUIT, static_cast<WPARAM>(*plat::queue_state().quit_code), 0, static_cast<DWORD>(now), {}};
            plat::queue_state().quit_code.reset();
            return FALSE;
        }
        if (plat::take_input_message(m)) return TRUE;
        // No code was set at the check above, so one found here came up while input was being
        // read; going round reports it before paints and timers.
        if (plat::queue_state().quit_code) continue;
        if (const HWND h = plat::window_needing_paint(plat::wm_state().top_level)) {
            m = {h, WM_PAINT, 0, 0, static_cast<DWORD>(now), {}};
            return TRUE;
        }
        if (plat::take_due_timer(m, now)) return TRUE;
        plat::present();
        // Input may have arrived during the presentation, so it is looked at before waiting.
        if (plat::input_waiting()) continue;
        plat::running_backend().wait(plat::next_timer_due());
    }
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !plat::find_window(window)) return FALSE;
    plat::queue_state().posted.push_back({window, message, wParam, lParam, static_cast<DWORD>(plat::running_backend().now_ms()), {}});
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
    // A nonzero lParam is the address of the timer's callback, which is called directly in place
    // of the window's procedure.
    if (msg->message == WM_TIMER && msg->lParam) {
        using TimerProc = void (*)(HWND, UINT, UINT, DWORD);
        reinterpret_cast<TimerProc>(msg->lParam)(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
        plat::running_backend().tick_handled(plat::gdi().screen);
        return 0;
    }
    if (msg->message == WM_PAINT) {
        // Goes through send_paint and not straight to the procedure, so that the frame is painted
        // first and the region is validated afterwards.
        plat::send_paint(msg->hwnd);
        return 0;
    }
    const LRESULT r = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_TIMER) plat::running_backend().tick_handled(plat::gdi().screen);
    return r;
}

// Only notes the code, so a second call before GetMessage reports it replaces the first.
void PostQuitMessage(int exitCode) { plat::queue_state().quit_code = exitCode; }

UINT RegisterWindowMessage(LPCSTR name) {
    if (plat::kernel().fails(plat::Failable::RegisterWindowMessage) || !name || !*name) return 0;
    // A name's number is 0xC000 plus its place in the list, so the third name gets 0xC002 and
    // entries must keep their places. Names that differ only in case share a number.
    for (std::size_t i = 0; i < plat::kernel().registered_messages.size(); ++i)
        if (plat::compare_ignore_case_1252(plat::kernel().registered_messages[i], name) == 0) return 0xC000 + static_cast<UINT>(i);
    // 0x4000 names fill the range 0xC000 to 0xFFFF; one more would no longer fit in 16 bits.
    if (plat::kernel().registered_messages.size() >= 0x4000) return 0;
    plat::kernel().registered_messages.emplace_back(name);
    return 0xC000 + static_cast<UINT>(plat::kernel().registered_messages.size() - 1);
}
