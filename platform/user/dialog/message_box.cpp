// MessageBox: a modal box of the platform's own template, with its caption, its text
// wrapped and broken at line feeds, an icon and an OK button, centred on the screen.
#include <algorithm>
#include <string>

#include "gdi/dc_access.h"
#include "kernel/kernel_state.h"
#include "kernel/resources.h"
#include "user/dialog/dialog_manager.h"
#include "user/screen_metrics.h"
#include "user/look/text_layout.h"
#include "user/res/platform_ids.h"
#include "user/window_manager.h"

namespace plat {
namespace {

// Builds and runs a message box on the ordinary modal dialog path. MessageBox packs its arguments
// into a BoxRequest on its own stack and hands run_dialog the address, which reaches
// message_box_proc as the WM_INITDIALOG parameter. There lay_out fills in the texts and sizes
// everything around them, before the dialog is first shown. A command from the button then ends
// the modal loop, and its result travels back through run_dialog.
struct BoxRequest {
    std::string text;
    std::string caption;
    UINT type = 0;
};

// Only the icon bits of the type count; 0 means no icon, and lay_out then hides the icon control
// and reserves no width for it.
HICON icon_for(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return LoadIcon(0, IDI_HAND);
    case MB_ICONQUESTION: return LoadIcon(0, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIcon(0, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return LoadIcon(0, IDI_ASTERISK);
    default: return 0;
    }
}

// Stays all zero when the drawing context or its font is not found; the box then shrinks to its
// button, icon and margins.
struct TextSize {
    int width = 0;
    int height = 0;
    int caption = 0;  // the caption's width in the same font
};

// The text as the static control will lay it out in font, wrapped to at most max_width.
TextSize measure(HWND dialog, HFONT font, const BoxRequest& box, int max_width) {
    TextSize size;
    const HDC dc = GetDC(dialog);
    SelectObject(dc, font);
    if (const DeviceContext* d = find_dc(dc)) {
        if (const Font* f = dc_font(*d)) {
            for (const look::Line& line : look::layout_lines(box.text, *f, max_width, true)) {
                // The widest line actually laid out, not max_width, so a short text gets a narrow
                // box.
                size.width = std::max(size.width, f->text_width(std::string_view(box.text).substr(line.begin, line.length)));
                size.height += f->height();
            }
            size.caption = f->text_width(box.caption);
        }
    }
    ReleaseDC(dialog, dc);
    return size;
}

// Where the box's layout is made at the classic 96 dpi and grown (above 96 dpi), its pixels
// at the screen's resolution; elsewhere as they are.
struct Grow {
    int dpi = dialog::kLayoutDpi;
    int operator()(int v) const { return dpi > dialog::kLayoutDpi ? dialog::scale_edge(v, dpi) : v; }
    // Screen pixels back to layout pixels, rounded, so a round trip can be a pixel off: at 144 dpi
    // 100 comes back as 67, which grows to 101.
    int back(int v) const { return dpi > dialog::kLayoutDpi ? (v * dialog::kLayoutDpi + dpi / 2) / dpi : v; }
};

void move_child(HWND dialog, int id, const Grow& grow, int x, int y, int width, int height) {
    // Edges are grown, not sizes, so that controls that touch in the layout still touch on the
    // screen.
    MoveWindow(GetDlgItem(dialog, id), grow(x), grow(y), grow(x + width) - grow(x), grow(y + height) - grow(y), FALSE);
}

void lay_out(HWND dialog, const BoxRequest& box) {
    SetWindowText(dialog, box.caption.c_str());
    SetWindowText(GetDlgItem(dialog, IDC_MESSAGEBOX_TEXT), box.text.c_str());
    const HICON icon = icon_for(box.type);
    if (icon) SendDlgItemMessage(dialog, IDC_MESSAGEBOX_ICON, STM_SETICON, icon, 0);
    else ShowWindow(GetDlgItem(dialog, IDC_MESSAGEBOX_ICON), SW_HIDE);

    const dialog::DialogData* d = dialog::find_dialog(dialog);
    // Nonzero only above 96 dpi and when the template names a font, so a nonzero classic also
    // means d is not null below.
    const HFONT classic = d && d->units.dpi > dialog::kLayoutDpi ? dialog::classic_font(dialog) : 0;
    const Grow grow{classic ? d->units.dpi : dialog::kLayoutDpi};
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    const int screen_h = GetSystemMetrics(SM_CYSCREEN);
    const look::metrics::Metrics m = classic ? look::metrics::kClassic : screen_metrics();
    const int margin = m.message_box_margin;
    const int icon_side = icon ? m.icon : 0;
    const int text_x = margin + (icon ? icon_side + margin : 0);
    const HFONT font = classic ? classic : static_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    // Five eighths of the screen less the margins and icon: a 1280-pixel screen at 192 dpi is 640
    // here, giving 400 before they are taken off. At least 1, however narrow the screen.
    const TextSize text = measure(dialog, font, box, std::max(1, grow.back(screen_w) * 5 / 8 - text_x - margin));
    if (classic) DeleteObject(classic);
    RECT button;
    GetWindowRect(GetDlgItem(dialog, IDOK), &button);
    // The button was already made at screen size, so it is brought back to layout pixels before
    // move_child grows it again.
    const int button_w = grow.back(button.right - button.left);
    const int button_h = grow.back(button.bottom - button.top);

    // The shorter of text and icon is centred against the taller: a 16-pixel text beside a
    // 32-pixel icon starts 8 down.
    const int body_h = std::max(text.height, icon_side);
    const int client_w = std::max({text_x + text.width + margin, button_w + 2 * margin,
                                   text.caption + 2 * m.system_menu_box + 2 * margin});
    const int client_h = margin + body_h + margin + button_h + margin;
    if (icon) move_child(dialog, IDC_MESSAGEBOX_ICON, grow, margin, margin + (body_h - icon_side) / 2, icon_side, icon_side);
    move_child(dialog, IDC_MESSAGEBOX_TEXT, grow, text_x, margin + (body_h - text.height) / 2, text.width, text.height);
    move_child(dialog, IDOK, grow, (client_w - button_w) / 2, client_h - margin - button_h, button_w, button_h);

    const Window* w = find_window(dialog);
    if (!w) return;
    const Rect outer = window_for_client_area(w->style, {0, 0, grow(client_w), grow(client_h)});
    // Centred in real screen pixels, as outer is already grown.
    MoveWindow(dialog, (screen_w - outer.width()) / 2, (screen_h - outer.height()) / 2, outer.width(), outer.height(),
               FALSE);
}

BOOL message_box_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        lay_out(dialog, *reinterpret_cast<const BoxRequest*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // The one button: OK, Enter, Esc and Close all answer OK.
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace
}  // namespace plat

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (plat::kernel().fails(plat::Failable::MessageBox)) return 0;
    const plat::BoxRequest box{text ? text : "", caption ? caption : "", type};
    const HINSTANCE instance = plat::kernel().modules.instance_of(plat::PlatformResources);
    const int result = plat::dialog::run_dialog(instance, MAKEINTRESOURCE(IDD_MESSAGEBOX), owner, plat::message_box_proc,
                                                reinterpret_cast<LPARAM>(&box), MSGF_MESSAGEBOX);
    // A box that could not be made gives -1, which callers of MessageBox see as 0.
    return result < 0 ? 0 : result;
}
