// The constants a resource script names without including any header.
#include <algorithm>
#include <array>
#include <utility>

#include "styles.h"
#include "symbols.h"

namespace rc {
namespace {

using Constant = std::pair<std::string_view, std::int64_t>;
using namespace win;

// Grouped by prefix for reading; the order here does not matter, since lookups use the sorted copy
// below. Each name must appear once, because the sort is not stable and a lookup would return
// whichever duplicate came first. Two names may share a value: WS_TILED and WS_OVERLAPPED are one
// style, as are WS_SIZEBOX and WS_THICKFRAME. The 64-bit value type holds an unsigned 32-bit style
// with its top bit set without turning it negative.
constexpr auto constants = std::to_array<Constant>({
    {"WS_OVERLAPPED", ws_overlapped},
    {"WS_TILED", ws_overlapped},
    {"WS_POPUP", ws_popup},
    {"WS_CHILD", ws_child},
    {"WS_CHILDWINDOW", ws_child},
    {"WS_MINIMIZE", ws_minimize},
    {"WS_ICONIC", ws_minimize},
    {"WS_VISIBLE", ws_visible},
    {"WS_DISABLED", ws_disabled},
    {"WS_CLIPSIBLINGS", ws_clipsiblings},
    {"WS_CLIPCHILDREN", ws_clipchildren},
    {"WS_MAXIMIZE", ws_maximize},
    {"WS_CAPTION", ws_caption},
    {"WS_BORDER", ws_border},
    {"WS_DLGFRAME", ws_dlgframe},
    {"WS_VSCROLL", ws_vscroll},
    {"WS_HSCROLL", ws_hscroll},
    {"WS_SYSMENU", ws_sysmenu},
    {"WS_THICKFRAME", ws_thickframe},
    {"WS_SIZEBOX", ws_thickframe},
    {"WS_GROUP", ws_group},
    {"WS_TABSTOP", ws_tabstop},
    {"WS_MINIMIZEBOX", ws_minimizebox},
    {"WS_MAXIMIZEBOX", ws_maximizebox},
    {"WS_OVERLAPPEDWINDOW", ws_overlappedwindow},
    {"WS_TILEDWINDOW", ws_overlappedwindow},
    {"WS_POPUPWINDOW", ws_popupwindow},
    {"WS_EX_DLGMODALFRAME", ws_ex_dlgmodalframe},
    {"WS_EX_NOPARENTNOTIFY", ws_ex_noparentnotify},
    {"WS_EX_TOPMOST", ws_ex_topmost},
    {"WS_EX_ACCEPTFILES", ws_ex_acceptfiles},
    {"WS_EX_TRANSPARENT", ws_ex_transparent},
    {"DS_ABSALIGN", ds_absalign},
    {"DS_SYSMODAL", ds_sysmodal},
    {"DS_LOCALEDIT", ds_localedit},
    {"DS_SETFONT", ds_setfont},
    {"DS_MODALFRAME", ds_modalframe},
    {"DS_NOIDLEMSG", ds_noidlemsg},
    {"BS_PUSHBUTTON", bs_pushbutton},
    {"BS_DEFPUSHBUTTON", bs_defpushbutton},
    {"BS_CHECKBOX", bs_checkbox},
    {"BS_AUTOCHECKBOX", bs_autocheckbox},
    {"BS_RADIOBUTTON", bs_radiobutton},
    {"BS_3STATE", bs_3state},
    {"BS_AUTO3STATE", bs_auto3state},
    {"BS_GROUPBOX", bs_groupbox},
    {"BS_USERBUTTON", bs_userbutton},
    {"BS_AUTORADIOBUTTON", bs_autoradiobutton},
    {"BS_OWNERDRAW", bs_ownerdraw},
    {"BS_LEFTTEXT", bs_lefttext},
    {"ES_LEFT", es_left},
    {"ES_CENTER", es_center},
    {"ES_RIGHT", es_right},
    {"ES_MULTILINE", es_multiline},
    {"ES_UPPERCASE", es_uppercase},
    {"ES_LOWERCASE", es_lowercase},
    {"ES_PASSWORD", es_password},
    {"ES_AUTOVSCROLL", es_autovscroll},
    {"ES_AUTOHSCROLL", es_autohscroll},
    {"ES_NOHIDESEL", es_nohidesel},
    {"ES_OEMCONVERT", es_oemconvert},
    {"ES_READONLY", es_readonly},
    {"ES_WANTRETURN", es_wantreturn},
    {"SS_LEFT", ss_left},
    {"SS_CENTER", ss_center},
    {"SS_RIGHT", ss_right},
    {"SS_ICON", ss_icon},
    {"SS_BLACKRECT", ss_blackrect},
    {"SS_GRAYRECT", ss_grayrect},
    {"SS_WHITERECT", ss_whiterect},
    {"SS_BLACKFRAME", ss_blackframe},
    {"SS_GRAYFRAME", ss_grayframe},
    {"SS_WHITEFRAME", ss_whiteframe},
    {"SS_SIMPLE", ss_simple},
    {"SS_LEFTNOWORDWRAP", ss_leftnowordwrap},
    {"SS_NOPREFIX", ss_noprefix},
    {"LBS_NOTIFY", lbs_notify},
    {"LBS_SORT", lbs_sort},
    {"LBS_HASSTRINGS", lbs_hasstrings},
    {"LBS_NOINTEGRALHEIGHT", lbs_nointegralheight},
    {"LBS_DISABLENOSCROLL", lbs_disablenoscroll},
    {"CBS_SIMPLE", cbs_simple},
    {"CBS_DROPDOWN", cbs_dropdown},
    {"CBS_DROPDOWNLIST", cbs_dropdownlist},
    {"CBS_AUTOHSCROLL", cbs_autohscroll},
    {"CBS_SORT", cbs_sort},
    {"CBS_HASSTRINGS", cbs_hasstrings},
    {"CBS_DISABLENOSCROLL", cbs_disablenoscroll},
    {"SBS_HORZ", sbs_horz},
    {"SBS_VERT", sbs_vert},
    {"IDOK", id_ok},
    {"IDCANCEL", id_cancel},
    {"IDABORT", id_abort},
    {"IDRETRY", id_retry},
    {"IDIGNORE", id_ignore},
    {"IDYES", id_yes},
    {"IDNO", id_no},
});

// Sorted by name while compiling, so a new constant can be added anywhere above and nothing has to
// run at start-up. The lambda works on a copy because the table itself is const.
constexpr auto sorted_constants = [] {
    auto sorted = constants;
    std::ranges::sort(sorted, {}, &Constant::first);
    return sorted;
}();

}  // namespace

// Finds the name by binary search and gives nothing for an unknown one, so a constant whose value
// is 0 stays distinct from a missing name. Letter case counts, unlike in the control statement
// keywords.
std::optional<std::int64_t> builtin_constant(std::string_view name)
{
    // The search must use the same order and the same key as the sort above, or it would miss
    // names that are there.
    const auto it = std::ranges::lower_bound(sorted_constants, name, {}, &Constant::first);
    // The search stops at the first name not less than the one asked for, which need not be a
    // match: WS_CHILDREN lands on WS_CHILDWINDOW, and a name after the last entry lands on the
    // end, which must be ruled out before it is read.
    if (it == sorted_constants.end() || it->first != name)
        return std::nullopt;
    return it->second;
}

}  // namespace rc
