/*
 * Shows one help topic at a time in a single popup window with its own scrolling. Showing a topic
 * opens the fonts, makes the window or takes the one still open, copies the topic into the shared
 * help state and lays it out. The window procedure then works from that state: painting reads the
 * layout and the scroll position, while keys, wheel and mouse change the position. The scroll
 * limits follow from the layout's height, so they are right only after laying out.
 */
#include "help/help_viewer.h"

#include <algorithm>

#include "gdi/dc_access.h"
#include "help/help_layout.h"
#include "help/help_state.h"
#include "user/controls/scroll_model.h"
#include "user/look/canvas.h"
#include "user/look/lists.h"
#include "user/look/metrics.h"
#include "user/look/palette.h"
#include "user/window_manager.h"

namespace plat::help {
namespace {

constexpr const char* kClass = "PlatformHelpWindow";
// The room around the text, between paragraphs and before a list's items, at 96 dpi.
constexpr int kMargin = 8;
constexpr int kParagraphGap = 6;
constexpr int kItemIndent = 14;
constexpr int kWheelLines = 3;  // a notch of the wheel

int at_dpi(int px) { return look::metrics::scaled(px, gdi().dpi); }
int bar_width() { return look::metrics::at(gdi().dpi).scroll_bar; }

Rect client_box(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return {r.left, r.top, r.right, r.bottom};
}

int max_scroll(HWND window) {
    // 0 when the whole text fits, which also means no scroll bar.
    return std::max(0, help_state().layout.height - client_box(window).height());
}

void scroll_to(HWND window, int y) {
    HelpState& h = help_state();
    // Keys, wheel and mouse all come through here, so callers may ask for positions beyond either
    // end. A position that stays the same causes no repaint.
    const int clamped = std::clamp(y, 0, max_scroll(window));
    if (clamped == h.scroll) return;
    h.scroll = clamped;
    InvalidateRect(window, nullptr, TRUE);
}

void lay_out(HWND window) {
    HelpState& h = help_state();
    if (!h.topic) return;
    // The bar's width is left free even when no bar is shown, so the wrapping does not depend on
    // whether the text turns out too tall.
    const LayoutStyle style{h.body_font.get(), h.title_font.get(), client_box(window).width() - bar_width(),
                            at_dpi(kMargin), at_dpi(kParagraphGap), at_dpi(kItemIndent)};
    h.layout = lay_out_topic(*h.topic, style);
    // The old position may lie beyond the end of the new text.
    h.scroll = 0;
}

// The vertical scroll bar at the client area's right, when the text is taller than the window.
struct Bar {
    Rect box;
    controls::ScrollGeometry geometry;
    controls::ScrollRange range;
};

// Worked out afresh on each call, so that painting, clicking and dragging agree on where the thumb
// is.
std::optional<Bar> bar_of(HWND window) {
    const Rect client = client_box(window);
    const int most = max_scroll(window);
    if (most == 0) return std::nullopt;
    return Bar{{client.right - bar_width(), 0, client.right, client.height()},
               {client.height(), bar_width()},
               {0, most, help_state().scroll}};
}

void paint(HWND window) {
    HelpState& h = help_state();
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    const DeviceContext* d = find_dc(dc);
    if (d && h.body_font && h.title_font) {
        const look::Canvas c(gdi().screen, d->clip, d->client.left, d->client.top, gdi().dpi);
        const Rect client = client_box(window);
        c.fill(client, look::palette::kWhite);
        for (const LaidLine& line : h.layout.lines) {
            const Font& font = line.title ? *h.title_font : *h.body_font;
            // A line at 208 with 200 pixels scrolled off is drawn at 8. Lines that show only in
            // part are drawn too; those wholly above or below are skipped.
            const int y = line.y - h.scroll;
            if (y + font.height() > 0 && y < client.height())
                c.text(font, line.x, y, line.text, look::palette::kWindowText);
        }
        if (const auto bar = bar_of(window))
            look::scroll_bar(c, bar->box, {true, bar->geometry.thumb_at(bar->range)});
    }
    EndPaint(window, &ps);
}

int line_step() {
    const HelpState& h = help_state();
    return h.body_font ? h.body_font->height() : 1;
}

// A page keeps one line of the old view: 300 pixels of text with lines of 14 move by 286. In a
// very low window it still moves by a line.
int page_step(HWND window) { return std::max(line_step(), client_box(window).height() - line_step()); }

void click(HWND window, int x, int y) {
    const auto bar = bar_of(window);
    if (!bar || x < bar->box.left) return;
    const int at = help_state().scroll;
    switch (bar->geometry.hit(y, bar->range)) {
    case controls::ScrollPart::Thumb:
        // Pressed at 60 on a thumb that starts at 50, drag is 10; a move to 90 then asks for the
        // thumb at 80, so it does not jump under the pointer. The capture keeps the moves coming
        // when the pointer leaves the window.
        help_state().drag = y - bar->geometry.thumb_at(bar->range);
        SetCapture(window);
        return;
    case controls::ScrollPart::LineUp: scroll_to(window, at - line_step()); return;
    case controls::ScrollPart::LineDown: scroll_to(window, at + line_step()); return;
    case controls::ScrollPart::PageUp: scroll_to(window, at - page_step(window)); return;
    case controls::ScrollPart::PageDown: scroll_to(window, at + page_step(window)); return;
    default: return;
    }
}

void drag_to(HWND window, int y) {
    if (const auto bar = bar_of(window)) scroll_to(window, bar->geometry.pos_for_thumb(y - help_state().drag, bar->range));
}

void key(HWND window, WPARAM vk) {
    const int at = help_state().scroll;
    switch (vk) {
    case VK_ESCAPE: DestroyWindow(window); return;
    case VK_UP: scroll_to(window, at - line_step()); return;
    case VK_DOWN: scroll_to(window, at + line_step()); return;
    case VK_PRIOR: scroll_to(window, at - page_step(window)); return;
    case VK_NEXT: scroll_to(window, at + page_step(window)); return;
    case VK_HOME: scroll_to(window, 0); return;
    case VK_END: scroll_to(window, max_scroll(window)); return;
    default: return;
    }
}

LRESULT viewer_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_KEYDOWN:
        key(window, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        click(window, static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))),
              static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam))));
        return 0;
    case WM_MOUSEMOVE:
        // Captured moves can lie above the window: the signed cast keeps -5 from arriving as
        // 65531.
        if (help_state().drag >= 0) drag_to(window, static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam))));
        return 0;
    case WM_LBUTTONUP:
        if (help_state().drag >= 0) {
            help_state().drag = -1;
            ReleaseCapture();
        }
        return 0;
    case WM_MOUSEWHEEL: {
        // The high word is signed and positive when the wheel turns away from the user: -240 is -2
        // notches, six lines down.
        const int notches = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(wParam))) / WHEEL_DELTA;
        scroll_to(window, help_state().scroll - notches * kWheelLines * line_step());
        return 1;  // taken: no middle-button press follows
    }
    case WM_DESTROY:
        // With the handle cleared, the next topic gets a new window. The state's handle is left
        // alone if it names another window.
        if (help_state().viewer == window) help_state().viewer = 0;
        help_state().drag = -1;
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

bool open_fonts(HelpState& h) {
    // The fonts stay in the state after the window closes, so later topics find them open.
    if (h.body_font && h.title_font) return true;
    if (!gdi().fonts) return false;
    // 8 and 11 points: their pixels at 96 dpi, grown with the screen's resolution.
    h.body_font = gdi().fonts->open({-at_dpi(11), 0, 400, false, false, false, "Arial"});
    h.title_font = gdi().fonts->open({-at_dpi(15), 0, 700, false, false, false, "Arial"});
    return h.body_font && h.title_font;
}

HWND make_viewer() {
    WNDCLASS wc{};
    wc.lpfnWndProc = viewer_proc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.hCursor = kArrowCursor;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);  // fails harmlessly when the class is there from an earlier window

    // Beside the dialogs, which open at the top left: the right-hand part of the screen.
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    // At 96 dpi, a screen 1920 wide gives 768, held to 480, and the window starts at 1424. The
    // outer min matters on small screens, where the lower bound could be wider than the screen
    // itself.
    const int width = std::min(sw, std::clamp(sw * 2 / 5, at_dpi(260), at_dpi(480)));
    const int height = std::min(sh, std::clamp(sh * 3 / 4, at_dpi(200), at_dpi(600)));
    return CreateWindowEx(0, kClass, "Hilfe", WS_POPUP | WS_CAPTION | WS_SYSMENU, std::max(0, sw - width - at_dpi(16)),
                          std::min(at_dpi(16), sh - height), width, height, 0, 0, 0, nullptr);
}

}  // namespace

bool show_topic(const Topic& topic) {
    HelpState& h = help_state();
    if (!open_fonts(h)) return false;
    // A window that is still open is used again for the new topic; a handle whose window is gone
    // is replaced.
    if (!IsWindow(h.viewer)) h.viewer = make_viewer();
    const HWND window = h.viewer;
    if (!window) return false;
    h.topic = topic;
    SetWindowText(window, ("Hilfe - " + topic.title).c_str());
    // Needs the topic stored and the window made, since it wraps that topic to the window's client
    // width.
    lay_out(window);
    InvalidateRect(window, nullptr, TRUE);
    ShowWindow(window, SW_SHOW);
    bring_to_front(window);
    activate(window);
    return true;
}

void close_viewer() {
    if (IsWindow(help_state().viewer)) DestroyWindow(help_state().viewer);
    // Also clears a handle that no longer names a window, for which no WM_DESTROY comes.
    help_state().viewer = 0;
}

}  // namespace plat::help
