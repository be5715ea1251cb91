// The system menu: the platform's entries in German, a window's own copy to change, and the
// popup that shows it and lets the user choose.
#include <algorithm>

#include "gdi/dc_access.h"
#include "user/dc_canvas.h"
#include "user/screen_metrics.h"
#include "user/look/palette.h"
#include "user/look/text_layout.h"
#include "user/window_manager.h"

namespace plat {
namespace {

constexpr const char* kMenuClass = "#32768";

// The entries a window shows until GetSystemMenu gives it a copy of its own. A tab in the text
// divides the label from the key name at the right.
Menu default_system_menu(DWORD style) {
    const MenuItem move{SC_MOVE, "&Verschieben", 0};
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the e of "en" is one.
    const MenuItem close{SC_CLOSE, "&Schlie\xDF" "en\tAlt+F4", 0};
    const MenuItem separator{0, "", MF_SEPARATOR};
    const MenuItem switch_to{SC_TASKLIST, "&Wechseln zu...\tStrg+Esc", 0};
    // A dialog box can only be moved and closed.
    if (style & DS_MODALFRAME) return {{move, close, separator, switch_to}};
    return {{{SC_RESTORE, "&Wiederherstellen", MF_GRAYED},
             move,
             {SC_SIZE, "&Gr\xF6\xDF" "e \xE4ndern", 0},
             {SC_MINIMIZE, "Sy&mbol", 0},
             {SC_MAXIMIZE, "Vollb&ild", 0},
             separator,
             close,
             separator,
             switch_to}};
}

// The link between the menu loop and the popup's painting: track_system_menu sets it, mark moves
// the marked entry and paint_menu reads both. A non-null menu also means that a menu is open.
MenuTracking& tracking() { return plat::wm_state().menu_tracking; }

// Sizing, painting and hit testing all take row heights from here, so the row under the pointer is
// the row that was drawn.
int entry_height(const MenuItem& item, const Font& font) {
    return item.separator() ? 2 * screen_metrics().menu_separator_pad + screen_metrics().border : font.height() + 2 * screen_metrics().menu_item_pad;
}

// The entry at y pixels from the popup's top, -1 for none.
int entry_at(const Menu& menu, const Font& font, int y) {
    // Rows start below the top border, as in paint_menu. With a border of 1 and rows 20 and 5
    // high, y 0 gives -1, y 20 gives entry 0 and y 21 gives entry 1.
    int top = screen_metrics().border;
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const int h = entry_height(menu.items[i], font);
        if (y >= top && y < top + h) return static_cast<int>(i);
        top += h;
    }
    return -1;
}

// BeginPaint and EndPaint run even when there is nothing to draw with, so that the paint request
// is still settled.
void paint_menu(HWND popup) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(popup, &ps);
    const auto canvas = canvas_of(dc);
    const Font* font = system_font();
    if (canvas && font && tracking().menu) {
        const look::metrics::Metrics& m = canvas->metrics();
        namespace colour = look::palette;
        RECT r;
        GetClientRect(popup, &r);
        canvas->fill({0, 0, r.right, r.bottom}, colour::kWhite);
        canvas->frame({0, 0, r.right, r.bottom}, m.border, colour::kFrame);
        int top = m.border;
        for (std::size_t i = 0; i < tracking().menu->items.size(); ++i) {
            const MenuItem& item = tracking().menu->items[i];
            const int h = entry_height(item, *font);
            const Rect row{m.border, top, r.right - m.border, top + h};
            top += h;
            if (item.separator()) {
                canvas->fill({row.left, row.top + m.menu_separator_pad, row.right, row.top + m.menu_separator_pad + m.border},
                             colour::kFrame);
                continue;
            }
            const bool marked = static_cast<int>(i) == tracking().marked;
            if (marked) canvas->fill(row, colour::kHighlight);
            const std::uint32_t ink = (item.flags & MF_GRAYED) ? colour::kGrayText
                                      : marked                 ? colour::kHighlightText
                                                               : colour::kWindowText;
            const std::string_view text = item.text;
            const std::size_t tab = text.find('\t');
            // Without a tab, find gives npos and substr then takes the whole text as the label.
            const look::Label label = look::parse_label(text.substr(0, tab));
            const int y = row.top + m.menu_item_pad;
            canvas->text(*font, m.menu_text_indent, y, label.text, ink);
            if (label.underline < label.text.size()) {
                // The bar begins after the width of the characters before the underlined one. For
                // an underline at index 2 it starts past the first two characters and is as wide
                // as the third.
                const int x = m.menu_text_indent + font->text_width(std::string_view(label.text).substr(0, label.underline));
                const int w = font->text_width(std::string_view(label.text).substr(label.underline, 1));
                canvas->fill({x, y + font->ascent() + m.border, x + w, y + font->ascent() + 2 * m.border}, ink);
            }
            if (tab != std::string_view::npos) {
                const std::string_view key = text.substr(tab + 1);
                // Key names are aligned at the right, ending one text indent before the row's
                // edge.
                canvas->text(*font, row.right - m.menu_text_indent - font->text_width(key), y, key, ink);
            }
        }
    }
    EndPaint(popup, &ps);
}

// Erasing is reported as done because paint_menu fills the whole client area itself.
LRESULT menu_proc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: paint_menu(popup); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCACTIVATE: return TRUE;
    default: return DefWindowProc(popup, message, wParam, lParam);
    }
}

// Runs each time a menu opens, so it looks for the name first and adds the class just once.
void ensure_menu_class() {
    std::vector<WindowClass>& classes = plat::wm_state().classes;
    for (const WindowClass& c : classes)
        if (c.name == kMenuClass) return;
    classes.push_back({kMenuClass, CS_SAVEBITS, menu_proc, 0, 0, kArrowCursor, 0});
}

// The widest entry sets the width for all. A label of 80, a gap of 20 and a key name of 40 make
// 140; indents of 10 and borders of 1 on both sides bring it to 162. The result lies at the
// origin, as the caller uses only its width and height.
Rect menu_size(const Menu& menu, const Font& font) {
    const look::metrics::Metrics m = screen_metrics();
    int width = 0, height = 2 * m.border;
    for (const MenuItem& item : menu.items) {
        height += entry_height(item, font);
        const std::string_view text = item.text;
        const std::size_t tab = text.find('\t');
        int w = font.text_width(look::parse_label(text.substr(0, tab)).text);
        if (tab != std::string_view::npos) w += m.menu_key_gap + font.text_width(text.substr(tab + 1));
        width = std::max(width, w);
    }
    return {0, 0, width + 2 * m.menu_text_indent + 2 * m.border, height};
}

// The whole popup is invalidated because both the old and the new row change their look. Pointer
// moves within the same row stop at the first test and cause no repaint.
void mark(HWND popup, int entry) {
    if (tracking().marked == entry) return;
    tracking().marked = entry;
    InvalidateRect(popup, nullptr, FALSE);
}

// The next entry that is not a separator, round the end.
int step(const Menu& menu, int from, int by) {
    const int n = static_cast<int>(menu.items.size());
    // With nothing marked, the start lies just outside the menu, so that a step down lands on the
    // first entry and a step up on the last.
    int at = from < 0 ? (by > 0 ? -1 : n) : from;
    for (int i = 0; i < n; ++i) {
        // Adding n keeps the sum from going negative: from entry 0 of 9, a step up gives (0 - 1 +
        // 9) % 9 = 8. Greyed entries are not skipped; choose turns them down. After n tries
        // without a hit the menu is empty or all separators, and the result is -1.
        at = (at + by + n) % n;
        if (!menu.items[static_cast<std::size_t>(at)].separator()) return at;
    }
    return -1;
}

// The first match wins. Setting bit 0x20 makes ASCII letters compare without case: V (0x56) and v
// (0x76) both become 0x76. An entry without a mnemonic gives 0 and must be left out, or it would
// match a typed space.
int by_mnemonic(const Menu& menu, unsigned char ch) {
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const unsigned char m = static_cast<unsigned char>(look::mnemonic_of(menu.items[i].text));
        if (m && (m | 0x20) == (ch | 0x20)) return static_cast<int>(i);
    }
    return -1;
}

// The menu's own loop: the keys and the mouse are the menu's until it closes; everything
// else takes its course, so that timers keep running. The command chosen, or 0.
UINT run_menu(HWND popup, const Menu& menu, const Font& font) {
    // The mouse positions below are read as the popup's client coordinates, so the popup has to
    // hold the capture. The earlier holder is remembered and gets it back at the end.
    const HWND old_capture = plat::wm_state().capture;
    plat::wm_state().capture = popup;
    // Only a pointer that moves marks an entry: one resting over the popup as it opens does not.
    POINT last_pointer{static_cast<std::int16_t>(plat::queue_state().pointer_x), static_cast<std::int16_t>(plat::queue_state().pointer_y)};
    UINT chosen = 0;
    for (bool open = true; open && IsWindow(popup);) {
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            // The quit message is taken off the queue here, so it is posted again with its exit
            // code for the program's own loop to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (call_msg_filter(&msg, MSGF_MENU)) continue;
        // Ends the loop only for an entry that can be chosen. An entry of -1 or a greyed one
        // leaves the menu open.
        const auto choose = [&](int entry) {
            if (entry < 0) return;
            const MenuItem& item = menu.items[static_cast<std::size_t>(entry)];
            if (!item.can_choose()) return;  // a greyed entry cannot be chosen
            chosen = item.id;
            open = false;
        };
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (msg.wParam == VK_UP) mark(popup, step(menu, tracking().marked, -1));
            else if (msg.wParam == VK_DOWN) mark(popup, step(menu, tracking().marked, 1));
            else if (msg.wParam == VK_RETURN) choose(tracking().marked);
            else if (msg.wParam == VK_ESCAPE || msg.wParam == VK_MENU) open = false;
            break;
        case WM_CHAR:
        case WM_SYSCHAR: choose(by_mnemonic(menu, static_cast<unsigned char>(msg.wParam))); break;
        case WM_KEYUP:
        // Key releases are dropped here, so that no window of the program receives them while the
        // menu is open.
        case WM_SYSKEYUP: break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            RECT r;
            GetClientRect(popup, &r);
            // The halves are read as signed because the pointer can be left of or above the popup:
            // 0xFFFF must become -1, not 65535.
            const int x = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(msg.lParam)));
            const int y = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(msg.lParam)));
            const bool inside = x >= 0 && y >= 0 && x < r.right && y < r.bottom;
            const int entry = inside ? entry_at(menu, font, y) : -1;
            if (msg.message == WM_MOUSEMOVE) {
                const bool moved = msg.pt.x != last_pointer.x || msg.pt.y != last_pointer.y;
                last_pointer = msg.pt;
                // A move outside the popup leaves the last mark standing, while one onto its
                // border clears it.
                if (inside && moved) mark(popup, entry);
            } else if (!inside && msg.message != WM_LBUTTONUP) {
                // Only a press outside closes the menu. A release there passes -1 to choose and
                // does nothing.
                open = false;
            } else if (msg.message == WM_LBUTTONUP) {
                choose(entry);
            }
            break;
        }
        default:
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // A handler run by DispatchMessage may have given the capture to another window, which then
    // keeps it. The earlier holder may also have been destroyed meanwhile, and then nobody gets
    // it.
    if (plat::wm_state().capture == popup) plat::wm_state().capture = find_window(old_capture) ? old_capture : 0;
    return chosen;
}

}  // namespace

void track_system_menu(HWND handle, bool from_keyboard) {
    const HWND top = top_level_of(handle);
    Window* w = find_window(top);
    const Font* font = system_font();
    // A non-null tracking().menu means a menu is already running; opening another would overwrite
    // the state that the first one's loop and painting use.
    if (!w || !(w->style & WS_SYSMENU) || !font || tracking().menu) return;
    const Menu fallback = default_system_menu(w->style);
    const Menu* own = w->system_menu ? plat::wm_state().menus.get(w->system_menu) : nullptr;
    // This is a copy because messages dispatched by the loop may erase or change the window's own
    // menu. Such changes show the next time the menu opens.
    const Menu menu = own ? *own : fallback;
    ensure_menu_class();
    const look::FrameLayout layout = look::frame_layout({0, 0, w->rect.width(), w->rect.height()}, frame_style_of(w->style));
    const Rect size = menu_size(menu, *font);
    // The layout was worked out for a frame at the origin, so the window's position is added to
    // get screen pixels.
    const int x = w->rect.left + layout.system_menu.left, y = w->rect.top + layout.system_menu.bottom;
    // Must be set before the popup exists, since its painting reads the menu from here.
    tracking() = {&menu, from_keyboard ? step(menu, -1, 1) : -1};
    w->system_menu_open = true;
    paint_frame_of(top);
    const HWND popup = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP, x, y, size.width(), size.height(), top,
                                      0, 0, nullptr);
    UINT chosen = 0;
    if (popup) {
        ShowWindow(popup, SW_SHOWNA);
        chosen = run_menu(popup, menu, *font);
        DestroyWindow(popup);
    }
    // Cleared while the local menu is still alive, so no pointer to it is left behind, and before
    // the command is sent, so that its handler can open a menu again.
    tracking() = {};
    // The loop may have dispatched something that destroyed the window, so the earlier pointer
    // cannot be used any more.
    if ((w = find_window(top))) {
        w->system_menu_open = false;
        paint_frame_of(top);
    }
    if (chosen && IsWindow(top)) SendMessage(top, WM_SYSCOMMAND, chosen, 0);
}

}  // namespace plat

// The window's own copy is made on the first request and later calls return the same handle.
// Reverting erases it and returns 0; the menu then shows the defaults again.
HMENU GetSystemMenu(HWND window, BOOL revert) {
    plat::Window* w = plat::find_window(window);
    if (!w || !(w->style & WS_SYSMENU)) return 0;
    plat::HandleTable<plat::Menu>& menus = plat::wm_state().menus;
    if (revert) {
        if (w->system_menu) menus.erase(w->system_menu);
        w->system_menu = 0;
        return 0;
    }
    if (!menus.get(w->system_menu)) w->system_menu = menus.insert(plat::default_system_menu(w->style));
    return w->system_menu;
}

// Returns the entry's earlier grey and disabled bits, or -1 when the menu or the entry does not
// exist. The entry's other flags stay as they were.
int EnableMenuItem(HMENU handle, UINT item, UINT flags) {
    plat::Menu* menu = plat::wm_state().menus.get(handle);
    if (!menu) return -1;
    plat::MenuItem* entry = nullptr;
    if (flags & MF_BYPOSITION) {
        if (item < menu->items.size()) entry = &menu->items[item];
    } else {
        for (plat::MenuItem& m : menu->items)
            if (!m.separator() && m.id == item) entry = &m;
    }
    if (!entry) return -1;
    const int previous = static_cast<int>(entry->flags & (MF_GRAYED | MF_DISABLED));
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}
