// Window classes, window creation and destruction, and window data.
#include <algorithm>

#include "kernel/profile_store.h"
#include "user/window_manager.h"

namespace plat {

Window* find_window(HWND handle) { return state().windows.get(handle); }

HWND top_level_of(HWND handle) {
    HWND h = handle;
    while (Window* w = find_window(h)) {
        if (!w->child() || !w->parent) return h;
        h = w->parent;
    }
    return 0;
}

Rect client_rect_for(DWORD style, const Rect& r) {
    Rect c = r;
    int frame = 0;
    if (style & DS_MODALFRAME) frame = 3;
    else if (style & WS_BORDER) frame = 1;
    c = {c.left + frame, c.top + frame, c.right - frame, c.bottom - frame};
    if ((style & WS_CAPTION) == WS_CAPTION) c.top += 18;
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

namespace {

const WindowClass* find_class(std::string_view name) {
    for (const WindowClass& c : state().classes)
        if (compare_ignore_case_1252(c.name, name) == 0) return &c;
    return nullptr;
}

std::vector<HWND>& siblings_of(Platform& p, const Window& w) {
    if (w.child() && w.parent)
        if (Window* parent = find_window(w.parent)) return parent->children;
    return p.top_level;
}

void link(Platform& p, HWND handle, const Window& w) {
    std::vector<HWND>& list = siblings_of(p, w);
    auto pos = list.begin();
    if (!w.child() && !(w.ex_style & WS_EX_TOPMOST)) {
        // Ordinary top-level windows go below the topmost ones.
        pos = std::find_if(list.begin(), list.end(), [](HWND h) {
            const Window* o = find_window(h);
            return !o || !(o->ex_style & WS_EX_TOPMOST);
        });
    }
    list.insert(pos, handle);
}

void unlink(Platform& p, HWND handle, const Window& w) {
    std::vector<HWND>& list = siblings_of(p, w);
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
}

void show(HWND handle) {
    Window* w = find_window(handle);
    if (!w) return;
    invalidate(handle, w->rect, true);
    if (!w->child()) {
        state().backend.top_level_shown(static_cast<int>(handle), w->rect, (w->ex_style & WS_EX_TOPMOST) != 0);
        activate(handle);
    }
    // The window under the pointer may have changed: the pointer's owner hears of it.
    state().synthetic_move = true;
}

}  // namespace

void expose(const Rect& area) {
    Platform& p = state();
    const Rect a = intersect(area, p.screen.bounds());
    if (a.empty()) return;
    Region desk(a);
    for (HWND h : p.top_level) {
        Window* w = find_window(h);
        if (!w || !w->visible()) continue;
        if (!intersect(w->rect, a).empty()) invalidate(h, intersect(w->rect, a), true);
        desk.subtract(w->rect);
    }
    for (const Rect& r : desk.rects()) {
        for (int y = r.top; y < r.bottom; ++y)
            std::copy(p.desktop.row(y) + r.left, p.desktop.row(y) + r.right, p.screen.row(y) + r.left);
        p.screen.mark_dirty(r);
    }
}

}  // namespace plat

using plat::find_window;
using plat::state;

ATOM RegisterClass(const WNDCLASS* wc) {
    plat::Platform& p = state();
    if (p.fails("RegisterClass") || !wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    if (plat::find_class(wc->lpszClassName)) return 0;
    p.classes.push_back({wc->lpszClassName, wc->style, wc->lpfnWndProc, wc->hInstance, wc->hIcon, wc->hCursor,
                         wc->hbrBackground});
    return static_cast<ATOM>(0xC000 + p.classes.size());
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE, void* createData) {
    plat::Platform& p = state();
    if (p.fails("CreateWindowEx") || !className) return 0;
    const plat::WindowClass* cls = plat::find_class(className);
    if (!cls) return 0;
    plat::Window* parent_window = parent ? find_window(parent) : nullptr;
    if (parent && !parent_window) return 0;
    if ((style & WS_CHILD) && !parent_window) return 0;

    plat::Window w;
    w.class_name = cls->name;
    w.class_style = cls->style;
    w.background = cls->background;
    w.cursor = cls->cursor;
    w.icon = cls->icon;
    w.proc = cls->proc;
    w.style = style & ~WS_VISIBLE;
    w.ex_style = exStyle;
    w.text = title ? title : "";
    if (style & WS_CHILD) {
        w.parent = parent;
        w.id = static_cast<int>(menu);
        const plat::Rect& origin = parent_window->client;
        w.rect = {origin.left + x, origin.top + y, origin.left + x + width, origin.top + y + height};
    } else {
        w.owner = parent ? plat::top_level_of(parent) : 0;
        w.rect = {x, y, x + width, y + height};
    }
    w.client = plat::client_rect_for(style, w.rect);

    const HWND handle = p.windows.insert(std::move(w));
    if (!handle) return 0;
    plat::link(p, handle, *find_window(handle));

    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(createData)) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    plat::Window* made = find_window(handle);
    if (!made) return 0;
    if (style & WS_VISIBLE) {
        made->style |= WS_VISIBLE;
        plat::show(handle);
    }
    return handle;
}

BOOL DestroyWindow(HWND handle) {
    plat::Platform& p = state();
    plat::Window* w = find_window(handle);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    const bool was_visible = w->visible();
    const plat::Rect area = w->rect;
    const bool top = !w->child();
    w->style &= ~WS_VISIBLE;
    if (top) p.backend.top_level_hidden(static_cast<int>(handle));

    if (p.active == handle) {
        // Activation passes to the owner, or to the next top-level window shown.
        HWND next = w->owner;
        if (!find_window(next) || !find_window(next)->visible()) {
            next = 0;
            for (HWND h : p.top_level)
                if (h != handle && find_window(h) && find_window(h)->visible() && !find_window(h)->child()) {
                    next = h;
                    break;
                }
        }
        if (next) plat::activate(next);
        else {
            SendMessage(handle, WM_NCACTIVATE, FALSE, 0);
            SendMessage(handle, WM_ACTIVATE, WA_INACTIVE, 0);
            p.active = 0;
            p.focus = 0;
        }
    }
    if (p.focus == handle) p.focus = 0;
    if (p.capture == handle) p.capture = 0;

    SendMessage(handle, WM_DESTROY, 0, 0);
    if (plat::Window* again = find_window(handle)) {
        const std::vector<HWND> children = again->children;
        for (HWND c : children) DestroyWindow(c);
    }
    SendMessage(handle, WM_NCDESTROY, 0, 0);

    p.timers.erase(std::remove_if(p.timers.begin(), p.timers.end(),
                                  [handle](const plat::Timer& t) { return t.window == handle; }),
                   p.timers.end());
    if (plat::Window* gone = find_window(handle)) {
        plat::unlink(p, handle, *gone);
        p.windows.erase(handle);
    }
    // Owned windows go with their owner.
    std::vector<HWND> owned;
    p.windows.for_each([&](HWND h, plat::Window& o) {
        if (o.owner == handle) owned.push_back(h);
    });
    for (HWND h : owned) DestroyWindow(h);

    if (was_visible) {
        plat::expose(area);
        p.synthetic_move = true;
    }
    return TRUE;
}

void GetClientRect(HWND handle, RECT* rect) {
    if (!rect) return;
    const plat::Window* w = find_window(handle);
    if (!w) {
        *rect = {0, 0, 0, 0};
        return;
    }
    *rect = {0, 0, static_cast<std::int16_t>(w->client.width()), static_cast<std::int16_t>(w->client.height())};
}

LONG GetWindowLong(HWND handle, int index) {
    const plat::Window* w = find_window(handle);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    default: return 0;
    }
}

UINT GetWindowWord(HWND handle, int index) {
    const plat::Window* w = find_window(handle);
    if (!w) return 0;
    switch (index) {
    case GWW_HWNDPARENT: return w->child() ? w->parent : 0;
    case GWW_ID: return static_cast<WORD>(w->id);
    default: return 0;
    }
}

BOOL IsWindow(HWND handle) { return find_window(handle) ? TRUE : FALSE; }
