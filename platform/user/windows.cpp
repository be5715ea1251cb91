// Window classes, window creation and destruction, and window data.
#include <algorithm>

#include "gdi/dc_access.h"
#include "kernel/ansi_case.h"
#include "user/window_manager.h"

namespace plat {

// Keeps windows in a handle table and their stacking order in front-to-back handle lists, one for
// top-level windows and one in each parent. Creation links a window before WM_CREATE and shows it
// after; destruction hides it, passes activation on, tells the procedure, takes the children down
// and erases the entry last. Showing, hiding and restacking mark areas for repaint through
// invalidate and expose. Messages run window procedures that may destroy windows, so creation and
// destruction look a handle up again after sending them.
Window* find_window(HWND handle) { return plat::wm_state().windows.get(handle); }

// Climbs the parent links to the first window that is no child or has no parent. A handle that
// does not resolve, at the start or on the way up, gives 0.
HWND top_level_of(HWND handle) {
    HWND h = handle;
    while (Window* w = find_window(h)) {
        if (!w->child() || !w->parent) return h;
        h = w->parent;
    }
    return 0;
}

// DS_MODALFRAME's bit is a control style in child windows (SS_NOPREFIX, ES_AUTOHSCROLL).
bool modal_frame(DWORD style) { return (style & DS_MODALFRAME) && !(style & WS_CHILD); }

look::FrameStyle frame_style_of(DWORD style) {
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a test for
    // nonzero would give every bordered window a caption.
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    // A modal frame takes the place of the plain border, so the two are never set together.
    return {.border = (style & WS_BORDER) != 0 && !modal_frame(style),
            .modal_frame = modal_frame(style),
            .caption = caption,
            .system_menu = caption && (style & WS_SYSMENU),
            .dpi = gdi().dpi};
}

bool has_frame(DWORD style) { return (style & WS_BORDER) || modal_frame(style); }

Rect client_rect_for(DWORD style, const Rect& r) {
    if (!has_frame(style)) return r;
    // The layout is worked out for a window at 0,0 and then moved to where the window stands.
    return look::frame_layout({0, 0, r.width(), r.height()}, frame_style_of(style)).client.offset(r.left, r.top);
}

Rect window_for_client_area(DWORD style, const Rect& client) {
    if (!has_frame(style)) return client;
    return look::window_for_client(client, frame_style_of(style));
}

namespace {

// Names compare without regard to case. The result points into the class vector, which a later
// registration may move, so it is not for keeping; CreateWindowEx copies the fields before it
// sends a message.
const WindowClass* find_class(std::string_view name) {
    for (const WindowClass& c : plat::wm_state().classes)
        if (compare_ignore_case_1252(c.name, name) == 0) return &c;
    return nullptr;
}

// The list that holds a window: its parent's for a child, else the top-level one. link and unlink
// both choose by this, so a window's parent and child style must not change between the two.
std::vector<HWND>& siblings_of(const Window& w) {
    if (w.child() && w.parent)
        if (Window* parent = find_window(w.parent)) return parent->children;
    return plat::wm_state().top_level;
}

void link(HWND handle, const Window& w) {
    std::vector<HWND>& list = siblings_of(w);
    auto pos = list.begin();
    // Children and topmost windows go to the very front. With topmost T1 and T2 before A and B, an
    // ordinary C is put in as T1, T2, C, A, B.
    if (!w.child() && !(w.ex_style & WS_EX_TOPMOST)) {
        // Ordinary top-level windows go below the topmost ones.
        pos = std::find_if(list.begin(), list.end(), [](HWND h) {
            const Window* o = find_window(h);
            return !o || !(o->ex_style & WS_EX_TOPMOST);
        });
    }
    list.insert(pos, handle);
}

void unlink(HWND handle, const Window& w) {
    std::vector<HWND>& list = siblings_of(w);
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
}

}  // namespace

// Raises a top-level window within its band, topmost or ordinary, never across. In the list T, A,
// B with T topmost, raising B finds A as the band's front and ends as T, B, A.
void bring_to_front(HWND handle) {
    Window* w = find_window(handle);
    if (!w || w->child()) return;
    const auto band_front = std::find_if(plat::wm_state().top_level.begin(), plat::wm_state().top_level.end(), [&](HWND h) {
        const Window* o = find_window(h);
        return o && (o->ex_style & WS_EX_TOPMOST) == (w->ex_style & WS_EX_TOPMOST);
    });
    // Already in front: nothing moves and nothing is repainted.
    if (band_front != plat::wm_state().top_level.end() && *band_front == handle) return;
    unlink(handle, *w);
    link(handle, *w);
    if (w->visible()) invalidate(handle, w->rect, true);
}

void show_window(HWND handle, bool activate_it) {
    Window* w = find_window(handle);
    if (!w || w->visible()) return;
    w->style |= WS_VISIBLE;
    invalidate(handle, w->rect, true);
    if (!w->child()) {
        // The owner is resolved to a top-level window; without one this is 0.
        const HWND owner = top_level_of(w->owner);
        plat::running_backend().top_level_named(static_cast<int>(handle), w->text, static_cast<int>(owner));
        // An owner that only stands for another program's window is also passed on by its desktop
        // number, which the handle alone does not tell.
        if (const Window* o = find_window(owner); o && o->desktop_window)
            plat::running_backend().top_level_owned_by_desktop(static_cast<int>(handle), o->desktop_window);
        plat::running_backend().top_level_shown(static_cast<int>(handle), w->rect, (w->ex_style & WS_EX_TOPMOST) != 0);
        if (activate_it) activate(handle);
    }
    // The window under the pointer may have changed: the pointer's owner hears of it.
    plat::queue_state().synthetic_move = true;
}

// Does nothing unless the given window is the active one, so hiding or destroying a background
// window leaves activation alone.
void pass_activation(HWND from) {
    const Window* w = find_window(from);
    if (!w || plat::wm_state().active != from) return;
    // Activation passes to the owner, or to the next top-level window shown.
    HWND next = w->owner;
    // An owner that is gone or hidden cannot take over; the first other visible window from the
    // front does.
    if (!find_window(next) || !find_window(next)->visible()) {
        next = 0;
        for (HWND h : plat::wm_state().top_level)
            if (h != from && find_window(h) && find_window(h)->visible()) {
                next = h;
                break;
            }
    }
    // A window that goes is not asked whether it may lose activation.
    if (next) {
        activate(next, Activation::Forced);
        return;
    }
    // Nobody is left to activate, so the window is told of its loss directly and active and focus
    // are both cleared.
    SendMessage(from, WM_NCACTIVATE, FALSE, 0);
    SendMessage(from, WM_ACTIVATE, WA_INACTIVE, 0);
    plat::wm_state().active = 0;
    plat::wm_state().focus = 0;
}

void hide_window(HWND handle) {
    Window* w = find_window(handle);
    if (!w || !w->visible()) return;
    // Asked before the visible bit goes, since shown_on_screen reads that bit.
    const bool was_shown = shown_on_screen(handle);
    w->style &= ~WS_VISIBLE;
    // Copied now because passing activation sends messages, after which the window may no longer
    // exist.
    const Rect area = w->rect;
    if (!w->child()) plat::running_backend().top_level_hidden(static_cast<int>(handle));
    pass_activation(handle);
    // Focus on a child of the hidden window is dropped too.
    if (const HWND focus = plat::wm_state().focus; focus && (focus == handle || is_descendant(focus, handle))) plat::wm_state().focus = 0;
    if (was_shown) expose(area);
    plat::queue_state().synthetic_move = true;
}

// A visible child of a hidden parent is not on screen: each window up to the top-level one must be
// visible. A broken parent chain counts as not shown.
bool shown_on_screen(HWND handle) {
    for (const Window* w = find_window(handle); w; w = find_window(w->parent)) {
        if (!w->visible()) return false;
        if (!w->child()) return true;
    }
    return false;
}

// A window is not its own descendant, and owners do not count, only parents.
bool is_descendant(HWND handle, HWND ancestor) {
    for (const Window* w = find_window(handle); w && w->child() && w->parent; w = find_window(w->parent))
        if (w->parent == ancestor) return true;
    return false;
}

void expose(const Rect& area) {
    const Rect a = intersect(area, plat::gdi().screen.bounds());
    if (a.empty()) return;
    // Starts as the whole area; each visible top-level window takes its rectangle out, and what
    // remains is bare desktop. For an area 100 wide with a window over its left 60 columns, the
    // window is invalidated there and the desktop is copied into columns 60 to 99.
    Region desk(a);
    for (HWND h : plat::wm_state().top_level) {
        Window* w = find_window(h);
        if (!w || !w->visible()) continue;
        if (!intersect(w->rect, a).empty()) invalidate(h, intersect(w->rect, a), true);
        desk.subtract(w->rect);
    }
    // Where the desktop is never shown, what the screen keeps there matters to nobody.
    if (!plat::gdi().desktop) return;
    const Surface& desktop = *plat::gdi().desktop;
    for (const Rect& r : desk.rects()) {
        // Right and bottom are exclusive. Both surfaces use the same screen coordinates, so the
        // desktop picture must reach as far as the screen.
        for (int y = r.top; y < r.bottom; ++y)
            std::copy(desktop.row(y) + r.left, desktop.row(y) + r.right, plat::gdi().screen.row(y) + r.left);
        plat::gdi().screen.mark_dirty(r);
    }
}

}  // namespace plat

using plat::find_window;

// Gives 0 for a missing name or procedure and for a name already registered in any case.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (plat::kernel().fails(plat::Failable::RegisterClass) || !wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    if (plat::find_class(wc->lpszClassName)) return 0;
    plat::wm_state().classes.push_back({wc->lpszClassName, wc->style, wc->lpfnWndProc, wc->hInstance, wc->hIcon, wc->hCursor,
                         wc->hbrBackground});
    // Counted after the class is added, so the first one gets 0xC001.
    return static_cast<ATOM>(0xC000 + plat::wm_state().classes.size());
}

// Builds the window hidden, puts it in the table and its sibling list, lets WM_CREATE accept or
// refuse it, and shows it last. A parent that is given must exist, and a child must have one.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* createData) {
    if (plat::kernel().fails(plat::Failable::CreateWindowEx) || !className) return 0;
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
    // The visible bit is held back because show_window returns at once for a window that already
    // has it.
    w.style = style & ~WS_VISIBLE;
    w.ex_style = exStyle;
    w.text = title ? title : "";
    w.instance = instance;
    if (style & WS_CHILD) {
        w.parent = parent;
        // For a child the menu argument carries its id; for other windows it is not used.
        w.id = static_cast<int>(menu);
        const plat::Rect& origin = parent_window->client;
        // A child's position counts from its parent's client area: with that at 100,50, a child at
        // 10,20 and 30 wide runs from 110 to 140.
        w.rect = {origin.left + x, origin.top + y, origin.left + x + width, origin.top + y + height};
    } else {
        // A child given as the parent stands for its top-level window, so the owner is never a
        // child inside a parent.
        w.owner = parent ? plat::top_level_of(parent) : 0;
        // An owned window stays above its owner, so a topmost owner makes it topmost.
        if (const plat::Window* owner = find_window(w.owner); owner && (owner->ex_style & WS_EX_TOPMOST))
            w.ex_style |= WS_EX_TOPMOST;
        w.rect = {x, y, x + width, y + height};
    }
    w.client = plat::client_rect_for(style, w.rect);

    const HWND handle = plat::wm_state().windows.insert(std::move(w));
    if (!handle) return 0;
    plat::link(handle, *find_window(handle));

    // lParam is createData itself, not a CREATESTRUCT. A refusal goes through DestroyWindow, so
    // the procedure still gets WM_DESTROY and WM_NCDESTROY.
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(createData)) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    // The procedure may have destroyed the window during WM_CREATE and still returned success.
    if (!find_window(handle)) return 0;
    if (style & WS_VISIBLE) plat::show_window(handle, true);
    return handle;
}

BOOL DestroyWindow(HWND handle) {
    plat::Window* w = find_window(handle);
    if (!w || w->destroying) return FALSE;
    // A second call for the same window from within its own destruction returns FALSE instead of
    // starting over.
    w->destroying = true;
    // Owned windows go before their owner.
    std::vector<HWND> owned;
    // Handles are gathered first, since destroying windows changes the table being walked.
    plat::wm_state().windows.for_each([&](HWND h, plat::Window& o) {
        if (o.owner == handle) owned.push_back(h);
    });
    for (HWND h : owned) DestroyWindow(h);
    // The owned windows' messages may have ended this window or moved its entry.
    w = find_window(handle);
    if (!w) return TRUE;

    // A child of a hidden window never showed, so its going uncovers nothing.
    const bool was_visible = plat::shown_on_screen(handle);
    const plat::Rect area = w->rect;
    const bool top = !w->child();
    w->style &= ~WS_VISIBLE;
    if (top) plat::running_backend().top_level_hidden(static_cast<int>(handle));

    plat::pass_activation(handle);
    // Only this very window is checked; each child clears focus and capture in its own turn.
    if (plat::wm_state().focus == handle) plat::wm_state().focus = 0;
    if (plat::wm_state().capture == handle) plat::wm_state().capture = 0;

    SendMessage(handle, WM_DESTROY, 0, 0);
    if (plat::Window* again = find_window(handle)) {
        // A copy, because each child removes itself from the parent's list as it goes.
        const std::vector<HWND> children = again->children;
        for (HWND c : children) DestroyWindow(c);
    }
    // Comes after the children, when they have had their own last messages.
    SendMessage(handle, WM_NCDESTROY, 0, 0);

    plat::queue_state().timers.erase(std::remove_if(plat::queue_state().timers.begin(), plat::queue_state().timers.end(),
                                  [handle](const plat::Timer& t) { return t.window == handle; }),
                   plat::queue_state().timers.end());
    // The entry must still be there for unlink, which reads its style and parent to choose the
    // list; the erase comes after.
    if (plat::Window* gone = find_window(handle)) {
        if (gone->system_menu) plat::wm_state().menus.erase(gone->system_menu);
        plat::unlink(handle, *gone);
        plat::wm_state().windows.erase(handle);
    }
    if (was_visible) {
        plat::expose(area);
        plat::queue_state().synthetic_move = true;
    }
    return TRUE;
}

// The rectangle starts at 0,0 and its sizes are narrowed to 16 bits. An unknown handle gives an
// empty one.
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
    // A top-level window gives 0 even if it has an owner, unlike GetParent, which returns the
    // owner.
    case GWW_HWNDPARENT: return w->child() ? w->parent : 0;
    case GWW_ID: return static_cast<WORD>(w->id);
    case GWW_HINSTANCE: return w->instance;
    default: return 0;
    }
}

BOOL IsWindow(HWND handle) { return find_window(handle) ? TRUE : FALSE; }

HWND GetParent(HWND handle) {
    const plat::Window* w = find_window(handle);
    if (!w) return 0;
    return w->child() ? w->parent : w->owner;
}
