// The window-system constants resource scripts use, by their classic values.
#pragma once

#include <cstdint>

namespace rc::win {

// window styles
constexpr std::uint32_t ws_overlapped = 0x00000000;
// The top bit, which a signed 32-bit integer could not hold as a positive value. The ws_ styles
// use the upper 16 bits, leaving the lower 16 to the window's class.
constexpr std::uint32_t ws_popup = 0x80000000;
constexpr std::uint32_t ws_child = 0x40000000;
constexpr std::uint32_t ws_minimize = 0x20000000;
constexpr std::uint32_t ws_visible = 0x10000000;
constexpr std::uint32_t ws_disabled = 0x08000000;
constexpr std::uint32_t ws_clipsiblings = 0x04000000;
constexpr std::uint32_t ws_clipchildren = 0x02000000;
constexpr std::uint32_t ws_maximize = 0x01000000;
// Two bits, 0x00800000 | 0x00400000, so a test for a caption must compare both; a bare border
// already gives a nonzero result.
constexpr std::uint32_t ws_caption = 0x00C00000;  // border and dialog frame
constexpr std::uint32_t ws_border = 0x00800000;
constexpr std::uint32_t ws_dlgframe = 0x00400000;
constexpr std::uint32_t ws_vscroll = 0x00200000;
constexpr std::uint32_t ws_hscroll = 0x00100000;
constexpr std::uint32_t ws_sysmenu = 0x00080000;
constexpr std::uint32_t ws_thickframe = 0x00040000;
constexpr std::uint32_t ws_group = 0x00020000;
constexpr std::uint32_t ws_tabstop = 0x00010000;
// The same bit as ws_group, as ws_maximizebox is the same as ws_tabstop. The box meaning applies
// to framed windows, the other to controls in a dialog.
constexpr std::uint32_t ws_minimizebox = 0x00020000;
constexpr std::uint32_t ws_maximizebox = 0x00010000;
// Comes to 0x00CF0000.
constexpr std::uint32_t ws_overlappedwindow =
    ws_overlapped | ws_caption | ws_sysmenu | ws_thickframe | ws_minimizebox | ws_maximizebox;
// Comes to 0x80880000.
constexpr std::uint32_t ws_popupwindow = ws_popup | ws_border | ws_sysmenu;

// extended window styles
constexpr std::uint32_t ws_ex_dlgmodalframe = 0x01;
// Extended styles live in a word of their own (Control::ex_style), so they may reuse low bits:
// 0x20 here is ws_ex_transparent, below it is ds_localedit.
constexpr std::uint32_t ws_ex_noparentnotify = 0x04;
constexpr std::uint32_t ws_ex_topmost = 0x08;
constexpr std::uint32_t ws_ex_acceptfiles = 0x10;
constexpr std::uint32_t ws_ex_transparent = 0x20;

// dialog-box styles
constexpr std::uint32_t ds_absalign = 0x01;
// Low bits mean something only together with the window's class: 0x40 is ds_setfont for a dialog,
// es_autovscroll for an edit control and lbs_hasstrings for a list box.
constexpr std::uint32_t ds_sysmodal = 0x02;
constexpr std::uint32_t ds_localedit = 0x20;
// Tells the window system that the dialog template carries a font size and face name.
constexpr std::uint32_t ds_setfont = 0x40;
constexpr std::uint32_t ds_modalframe = 0x80;
constexpr std::uint32_t ds_noidlemsg = 0x100;

// button styles
constexpr std::uint32_t bs_pushbutton = 0x00;
// The button kinds up to bs_ownerdraw are numbers, not flags. OR-ing bs_defpushbutton with
// bs_checkbox gives 0x03, which is bs_autocheckbox, so one kind has to replace another.
constexpr std::uint32_t bs_defpushbutton = 0x01;
constexpr std::uint32_t bs_checkbox = 0x02;
constexpr std::uint32_t bs_autocheckbox = 0x03;
constexpr std::uint32_t bs_radiobutton = 0x04;
constexpr std::uint32_t bs_3state = 0x05;
constexpr std::uint32_t bs_auto3state = 0x06;
constexpr std::uint32_t bs_groupbox = 0x07;
constexpr std::uint32_t bs_userbutton = 0x08;
constexpr std::uint32_t bs_autoradiobutton = 0x09;
constexpr std::uint32_t bs_ownerdraw = 0x0B;
// A real flag, outside the kind number, so it combines with any of them.
constexpr std::uint32_t bs_lefttext = 0x20;

// edit styles
constexpr std::uint32_t es_left = 0x0000;
// Alignment is a number in the two lowest bits; the edit styles from es_multiline on are separate
// flags.
constexpr std::uint32_t es_center = 0x0001;
constexpr std::uint32_t es_right = 0x0002;
constexpr std::uint32_t es_multiline = 0x0004;
constexpr std::uint32_t es_uppercase = 0x0008;
constexpr std::uint32_t es_lowercase = 0x0010;
constexpr std::uint32_t es_password = 0x0020;
constexpr std::uint32_t es_autovscroll = 0x0040;
constexpr std::uint32_t es_autohscroll = 0x0080;
constexpr std::uint32_t es_nohidesel = 0x0100;
constexpr std::uint32_t es_oemconvert = 0x0400;
constexpr std::uint32_t es_readonly = 0x0800;
constexpr std::uint32_t es_wantreturn = 0x1000;

// static styles
constexpr std::uint32_t ss_left = 0x00;
// Static kinds are numbers as well: ss_center | ss_right would be ss_icon. Only ss_noprefix is a
// flag to add.
constexpr std::uint32_t ss_center = 0x01;
constexpr std::uint32_t ss_right = 0x02;
constexpr std::uint32_t ss_icon = 0x03;
constexpr std::uint32_t ss_blackrect = 0x04;
constexpr std::uint32_t ss_grayrect = 0x05;
constexpr std::uint32_t ss_whiterect = 0x06;
constexpr std::uint32_t ss_blackframe = 0x07;
constexpr std::uint32_t ss_grayframe = 0x08;
constexpr std::uint32_t ss_whiteframe = 0x09;
constexpr std::uint32_t ss_simple = 0x0B;
constexpr std::uint32_t ss_leftnowordwrap = 0x0C;
constexpr std::uint32_t ss_noprefix = 0x80;

// list-box, combo-box and scroll-bar styles
constexpr std::uint32_t lbs_notify = 0x0001;
constexpr std::uint32_t lbs_sort = 0x0002;
constexpr std::uint32_t lbs_hasstrings = 0x0040;
constexpr std::uint32_t lbs_nointegralheight = 0x0100;
constexpr std::uint32_t lbs_disablenoscroll = 0x1000;
constexpr std::uint32_t cbs_simple = 0x0001;
constexpr std::uint32_t cbs_dropdown = 0x0002;
// Equal to cbs_simple | cbs_dropdown, so the combo-box kind must be compared as a two-bit number.
constexpr std::uint32_t cbs_dropdownlist = 0x0003;
constexpr std::uint32_t cbs_autohscroll = 0x0040;
constexpr std::uint32_t cbs_sort = 0x0100;
constexpr std::uint32_t cbs_hasstrings = 0x0200;
constexpr std::uint32_t cbs_disablenoscroll = 0x0800;
constexpr std::uint32_t sbs_horz = 0x0000;
// A horizontal bar is just the absence of this bit.
constexpr std::uint32_t sbs_vert = 0x0001;

// dialog-box command ids
constexpr int id_ok = 1;
constexpr int id_cancel = 2;
constexpr int id_abort = 3;
constexpr int id_retry = 4;
constexpr int id_ignore = 5;
constexpr int id_yes = 6;
constexpr int id_no = 7;

}  // namespace rc::win
