// The dialogs' costs at 1920x1080: the enter-password dialog's first paint (frame, caption,
// face, icon, texts, edit and buttons) and the edit's repaint for one typed key, beside the
// memset of a whole screen (BM_MemsetFullScreenBytes) in the same run.
#include <benchmark/benchmark.h>

#include "olvenar.h"
#include "password/password.h"
#include "user/dialog/dialog_manager.h"
#include "user/window_manager.h"
#include "virtual_screen.h"

namespace {

struct Screen : support::VirtualScreen {
    Screen() : VirtualScreen(1920, 1080) {}
};

// Everything that waits to be painted, as the queue would paint it: frames, then client areas.
void paint_pending(HWND h) {
    plat::send_paint(h);
    if (const plat::Window* w = plat::find_window(h)) {
        const std::vector<HWND> children = w->children;
        for (HWND c : children) paint_pending(c);
    }
}

HWND password_dialog(Screen& s) {
    const HWND d = plat::dialog::make_dialog(s.instance(), MAKEINTRESOURCE(IDD_GETPASSWORD), s.window(), DLGGETPASSWORD, 0);
    paint_pending(s.window());
    paint_pending(d);
    s.platform().gdi.screen.take_dirty();
    return d;
}

void BM_DialogFirstPaint(benchmark::State& state) {
    Screen s;
    const HWND d = password_dialog(s);
    const plat::Rect whole = plat::find_window(d)->rect;
    for (auto _ : state) {
        plat::invalidate(d, whole, true);
        paint_pending(d);
        s.platform().gdi.screen.take_dirty();
    }
    DestroyWindow(d);
}
BENCHMARK(BM_DialogFirstPaint);

void BM_EditRepaintPerKey(benchmark::State& state) {
    Screen s;
    const HWND d = password_dialog(s);
    const HWND edit = GetDlgItem(d, IDC_PASSWORD);
    SetFocus(edit);
    for (int i = 0; i < 5; ++i) SendMessage(edit, WM_CHAR, 'x', 0);
    paint_pending(edit);
    // One key each round: a letter, then Backspace, so that the text keeps its length.
    bool letter = true;
    for (auto _ : state) {
        SendMessage(edit, WM_CHAR, letter ? 'x' : '\b', 0);
        paint_pending(edit);
        s.platform().gdi.screen.take_dirty();
        letter = !letter;
    }
    DestroyWindow(d);
}
BENCHMARK(BM_EditRepaintPerKey);

}  // namespace
