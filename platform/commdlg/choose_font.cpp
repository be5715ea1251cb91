// ChooseFont: the common Font dialog, from the common dialogs' own template. The family
// list holds what fontconfig offers; the style and size lists follow the family chosen; the
// sample shows the font as it stands.
#include <cstring>

#include "commdlg/sample_lines.h"
#include "commdlg/typeface_choice.h"
#include "commdlg/res/commdlg_ids.h"
#include "gdi/gdi_state.h"
#include "gdi/selected_font.h"
#include "kernel/kernel_state.h"
#include "kernel/resources.h"
#include "user/controls/control.h"
#include "user/look/painter.h"
#include "user/look/palette.h"

namespace plat::commdlg {

namespace {

// One run of the dialog; it lives on ChooseFont's stack while the dialog is up.
struct FontDialog {
    CHOOSEFONT* choose = nullptr;
    std::vector<FontFamily> families;
    LOGFONT shown{};       // the font the sample shows
    const FontFamily* styles_for = nullptr;  // the family the style list was filled for
    HFONT sample_font = 0;
    ~FontDialog() {
        if (sample_font) DeleteObject(sample_font);
    }
};

// The dialog's window keeps a pointer to its run, as a dialog's extra bytes would.
struct DialogLink : ControlData {
    FontDialog* dialog = nullptr;
};

FontDialog* dialog_of(HWND dialog) {
    const Window* w = find_window(dialog);
    const auto* link = w ? dynamic_cast<const DialogLink*>(w->control.get()) : nullptr;
    return link ? link->dialog : nullptr;
}

std::string text_of(HWND dialog, int id) {
    char buffer[64] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

LRESULT to_combo(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(dialog, id, message, wParam, lParam);
}

LPARAM text_param(std::string_view text) { return reinterpret_cast<LPARAM>(text.data()); }

// The family the face field stands for: the list's selection while the typed text is the
// start of it (typing selects the first item it starts), else an item equal to the text.
const FontFamily* chosen_family(HWND dialog, const FontDialog& d) {
    const std::string typed = text_of(dialog, IDC_FONT_FACE);
    LRESULT i = to_combo(dialog, IDC_FONT_FACE, CB_GETCURSEL);
    if (i != CB_ERR) {
        char item[LF_FACESIZE + 1] = {};
        if (to_combo(dialog, IDC_FONT_FACE, CB_GETLBTEXTLEN, static_cast<WPARAM>(i)) <= LF_FACESIZE)
            to_combo(dialog, IDC_FONT_FACE, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        const std::string start(item, std::min(std::strlen(item), typed.size()));
        if (typed.empty() || lstrcmpi(start.c_str(), typed.c_str()) != 0) i = CB_ERR;
    }
    if (i == CB_ERR) i = to_combo(dialog, IDC_FONT_FACE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text_param(typed));
    if (i == CB_ERR) return nullptr;
    const auto index = static_cast<std::size_t>(to_combo(dialog, IDC_FONT_FACE, CB_GETITEMDATA, static_cast<WPARAM>(i)));
    return index < d.families.size() ? &d.families[index] : nullptr;
}

std::optional<Style> chosen_style(HWND dialog) {
    const LRESULT i = to_combo(dialog, IDC_FONT_STYLE, CB_GETCURSEL);
    if (i == CB_ERR) return std::nullopt;
    return static_cast<Style>(to_combo(dialog, IDC_FONT_STYLE, CB_GETITEMDATA, static_cast<WPARAM>(i)));
}

// The style list for a family, keeping the style wanted or the nearest the family has.
void fill_styles(HWND dialog, FontDialog& d, const FontFamily* family, Style wanted) {
    d.styles_for = family;
    to_combo(dialog, IDC_FONT_STYLE, CB_RESETCONTENT);
    const std::vector<Style> offered = family ? styles_of(*family) : std::vector<Style>{Style::Regular};
    for (const Style s : offered) {
        const LRESULT i = to_combo(dialog, IDC_FONT_STYLE, CB_ADDSTRING, 0, text_param(style_name(s)));
        to_combo(dialog, IDC_FONT_STYLE, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(s));
    }
    const Style pick = nearest_style(offered, wanted);
    to_combo(dialog, IDC_FONT_STYLE, CB_SELECTSTRING, static_cast<WPARAM>(-1), text_param(style_name(pick)));
}

void fill_sizes(HWND dialog, int points) {
    for (const int size : kSizes) to_combo(dialog, IDC_FONT_SIZE, CB_ADDSTRING, 0, text_param(std::to_string(size)));
    const std::string shown = std::to_string(points);
    if (to_combo(dialog, IDC_FONT_SIZE, CB_SELECTSTRING, static_cast<WPARAM>(-1), text_param(shown)) == CB_ERR ||
        text_of(dialog, IDC_FONT_SIZE) != shown)
        SetWindowText(GetDlgItem(dialog, IDC_FONT_SIZE), shown.c_str());
}

// The sample's font follows what the three fields say, where they say something usable.
void update_sample(HWND dialog, FontDialog& d) {
    const FontFamily* family = chosen_family(dialog, d);
    const std::string face = family ? family->name : text_of(dialog, IDC_FONT_FACE);
    const auto points = parse_size(text_of(dialog, IDC_FONT_SIZE));
    fill_record(d.shown, face, chosen_style(dialog).value_or(Style::Regular),
                points.value_or(points_from_height(d.shown.lfHeight, gdi().dpi)), gdi().dpi);
    if (d.sample_font) DeleteObject(d.sample_font);
    d.sample_font = CreateFontIndirect(&d.shown);
    InvalidateRect(GetDlgItem(dialog, IDC_FONT_SAMPLE), nullptr, FALSE);
}

void init(HWND dialog, FontDialog& d) {
    if (Window* w = find_window(dialog)) {
        auto link = std::make_unique<DialogLink>();
        link->dialog = &d;
        w->control = std::move(link);
    }
    const LOGFONT given = *d.choose->lpLogFont;
    const bool from_record = (d.choose->Flags & CF_INITTOLOGFONTSTRUCT) != 0;
    d.shown = given;
    for (std::size_t i = 0; i < d.families.size(); ++i) {
        const LRESULT at = to_combo(dialog, IDC_FONT_FACE, CB_ADDSTRING, 0, text_param(d.families[i].name));
        to_combo(dialog, IDC_FONT_FACE, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    // The face as asked for when the list has it; else the face fontconfig resolves it to.
    const std::string asked(from_record ? given.lfFaceName : "", from_record ? strnlen(given.lfFaceName, LF_FACESIZE) : 0);
    std::string face = asked;
    if (to_combo(dialog, IDC_FONT_FACE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text_param(face)) == CB_ERR) {
        const FontLibrary* fonts = gdi().fonts.get();
        face = fonts ? fonts->family_of({.face = asked}) : std::string();
    }
    const LRESULT at = to_combo(dialog, IDC_FONT_FACE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text_param(face));
    if (at != CB_ERR) to_combo(dialog, IDC_FONT_FACE, CB_SETCURSEL, static_cast<WPARAM>(at));
    else SetWindowText(GetDlgItem(dialog, IDC_FONT_FACE), face.c_str());
    const Style wanted = from_record ? style_of(given.lfWeight, given.lfItalic != 0) : Style::Regular;
    fill_styles(dialog, d, chosen_family(dialog, d), wanted);
    fill_sizes(dialog, from_record ? points_from_height(given.lfHeight, gdi().dpi) : kDefaultSize);
    update_sample(dialog, d);
}

// OK: the record filled from the fields, when they name a family and a size.
bool accept(HWND dialog, FontDialog& d) {
    const FontFamily* family = chosen_family(dialog, d);
    const auto points = parse_size(text_of(dialog, IDC_FONT_SIZE));
    const int wrong = !family ? IDC_FONT_FACE : !points ? IDC_FONT_SIZE : 0;
    if (wrong) {
        // Back to the field that needs mending, its text selected to be typed over.
        const HWND field = GetDlgItem(dialog, wrong);
        SetFocus(field);
        SendMessage(field, EM_SETSEL, 0, static_cast<LPARAM>(MAKELONG(0, 0xFFFF)));
        return false;
    }
    const Style style = chosen_style(dialog).value_or(Style::Regular);
    fill_record(*d.choose->lpLogFont, family->name, style, *points, gdi().dpi);
    d.choose->iPointSize = *points * 10;
    d.choose->nFontType = SCREEN_FONTTYPE | (style == Style::Bold || style == Style::BoldItalic ? BOLD_FONTTYPE : 0) |
                          (style == Style::Italic || style == Style::BoldItalic ? ITALIC_FONTTYPE : 0) |
                          (style == Style::Regular ? REGULAR_FONTTYPE : 0);
    return true;
}

BOOL font_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        init(dialog, *reinterpret_cast<FontDialog*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        FontDialog* d = dialog_of(dialog);
        if (!d) return FALSE;
        const WORD code = GET_WM_COMMAND_CMD(lParam);
        switch (wParam) {
        case IDOK:
            if (accept(dialog, *d)) EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_FONT_FACE:
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
                if (const FontFamily* family = chosen_family(dialog, *d); family != d->styles_for)
                    fill_styles(dialog, *d, family, chosen_style(dialog).value_or(Style::Regular));
                update_sample(dialog, *d);
            }
            return TRUE;
        case IDC_FONT_STYLE:
        case IDC_FONT_SIZE:
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) update_sample(dialog, *d);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// The sample: its lines in the chosen font, as many as are whole in the box.
LRESULT sample_proc(HWND sample, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(sample, message, wParam, lParam);
    const controls::PaintScope scope(sample);
    const look::Canvas* c = scope.canvas();
    const FontDialog* d = dialog_of(GetParent(sample));
    const Rect box = controls::client_box(sample);
    if (!c) return 0;
    look::dialog_face(*c, box);
    const Font* font = d ? font_of_object(d->sample_font) : nullptr;
    if (!font) return 0;
    const look::Canvas inside = c->inside(box);
    for (const SampleLine& line : sample_layout(*font, box))
        inside.text(*font, line.at.left, line.at.top, line.text, look::palette::kWindowText);
    return 0;
}

void register_sample_class() {
    for (const WindowClass& c : plat::wm_state().classes)
        if (c.name == kSampleClass) return;
    WindowClass c;
    c.name = kSampleClass;
    c.proc = sample_proc;
    c.cursor = kArrowCursor;
    plat::wm_state().classes.push_back(std::move(c));
}

}  // namespace

const Font* sample_font_of(HWND dialog) {
    const FontDialog* d = dialog_of(dialog);
    return d ? font_of_object(d->sample_font) : nullptr;
}

}  // namespace plat::commdlg

BOOL ChooseFont(CHOOSEFONT* choose) {
    using namespace plat::commdlg;
    if (!choose || choose->lStructSize != sizeof(CHOOSEFONT) || !choose->lpLogFont) return FALSE;
    if (plat::kernel().fails(plat::Failable::ChooseFont)) return FALSE;
    register_sample_class();
    FontDialog d;
    d.choose = choose;
    if (const plat::FontLibrary* fonts = plat::gdi().fonts.get()) d.families = fonts->families();
    const HINSTANCE instance = plat::kernel().modules.instance_of(plat::CommonDialogResources);
    const int result = DialogBoxParam(instance, MAKEINTRESOURCE(IDD_CHOOSEFONT), choose->hwndOwner,
                                      reinterpret_cast<FARPROC>(font_dialog_proc), reinterpret_cast<LPARAM>(&d));
    return result == 1 ? TRUE : FALSE;
}
