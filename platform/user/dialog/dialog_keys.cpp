/*
 * Sorts a key message into a command, then finds the control that the command leads to. The result
 * of command_for tells the caller which search fits: next_tab_stop, next_in_group, mnemonic_target
 * or default_command. The first three share step_round, a circular walk that differs only in its
 * range and its test. Nothing is stored between calls, so an index in an answer holds only for the
 * list of controls it was computed from.
 */
#include "user/dialog/dialog_keys.h"

namespace plat::dialog {

KeyCommand command_for(UINT message, WPARAM key, Modifiers held, UINT focus_code) {
    const bool all = (focus_code & DLGC_WANTALLKEYS) != 0;
    if (message == WM_SYSCHAR) return KeyCommand::Mnemonic;
    if (message == WM_CHAR) {
        switch (key) {
        case '\t': return all || (focus_code & DLGC_WANTTAB) ? KeyCommand::None : KeyCommand::Swallow;
        case '\r':
        // Enter and Esc act on WM_KEYDOWN, so the character that follows is dropped unless the
        // control asked for all keys.
        case 0x1B: return all ? KeyCommand::None : KeyCommand::Swallow;
        default: return all || (focus_code & DLGC_WANTCHARS) ? KeyCommand::None : KeyCommand::Mnemonic;
        }
    }
    if (message != WM_KEYDOWN || all) return KeyCommand::None;
    const bool arrows = (focus_code & DLGC_WANTARROWS) != 0;
    switch (key) {
    case VK_TAB:
        if (focus_code & DLGC_WANTTAB) return KeyCommand::None;
        return held.shift ? KeyCommand::PrevTab : KeyCommand::NextTab;
    case VK_LEFT:
    case VK_UP: return arrows ? KeyCommand::None : KeyCommand::PrevInGroup;
    case VK_RIGHT:
    case VK_DOWN: return arrows ? KeyCommand::None : KeyCommand::NextInGroup;
    case VK_RETURN: return KeyCommand::PressDefault;
    case VK_ESCAPE: return held.ctrl ? KeyCommand::None : KeyCommand::Cancel;
    default: return KeyCommand::None;
    }
}

namespace {

// Steps round [first, last] from `from`, one at a time, until pick says yes or all are seen.
template <class Pick>
std::optional<std::size_t> step_round(std::size_t first, std::size_t last, std::optional<std::size_t> from,
                                      bool backward, Pick pick) {
    const std::size_t n = last - first + 1;
    // With no start, the position is set so that the first step lands on an end: for n = 5,
    // forward starts at 4 and steps to 0, backward starts at 0 and steps to 4.
    std::size_t at = from ? *from - first : (backward ? 0 : n - 1);
    // The n steps end on the starting item itself, so a lone candidate is found again instead of
    // giving nothing.
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n - 1 steps back without taking an unsigned index below zero: with n = 5, 0
        // becomes 4.
        at = backward ? (at + n - 1) % n : (at + 1) % n;
        if (pick(first + at)) return first + at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> next_tab_stop(Controls controls, std::optional<std::size_t> from, bool backward) {
    if (controls.empty()) return std::nullopt;
    return step_round(0, controls.size() - 1, from, backward, [&](std::size_t i) {
        return (controls[i].style & WS_TABSTOP) && controls[i].can_take_focus();
    });
}

std::optional<std::size_t> next_in_group(Controls controls, std::size_t from, bool backward) {
    if (from >= controls.size()) return std::nullopt;
    // The group runs from the nearest WS_GROUP control at or before from, or index 0, up to the
    // one before the next WS_GROUP. With the style on 2 and 5, from = 3 gives the range 2 to 4.
    std::size_t first = from;
    while (first > 0 && !(controls[first].style & WS_GROUP)) --first;
    std::size_t last = from;
    while (last + 1 < controls.size() && !(controls[last + 1].style & WS_GROUP)) ++last;
    return step_round(first, last, from, backward, [&](std::size_t i) { return controls[i].can_take_focus(); });
}

std::optional<MnemonicHit> mnemonic_target(Controls controls, std::optional<std::size_t> from, unsigned char ch) {
    if (controls.empty() || ch == 0) return std::nullopt;
    const auto hit = step_round(0, controls.size() - 1, from, false, [&](std::size_t i) {
        return controls[i].mnemonic == ch && controls[i].visible && controls[i].enabled;
    });
    if (!hit) return std::nullopt;
    const ControlFacts& c = controls[*hit];
    // A label cannot take the focus itself, and this search stops at the end of the list without
    // going round.
    if (c.code & DLGC_STATIC) {
        // A label names the control after it.
        for (std::size_t i = *hit + 1; i < controls.size(); ++i)
            if (controls[i].can_take_focus()) return MnemonicHit{i, MnemonicHit::Action::Focus};
        return std::nullopt;
    }
    if (c.push_button()) return MnemonicHit{*hit, MnemonicHit::Action::Click};
    if (c.code & DLGC_BUTTON) return MnemonicHit{*hit, MnemonicHit::Action::FocusAndClick};
    return MnemonicHit{*hit, MnemonicHit::Action::Focus};
}

std::optional<int> default_command(Controls controls, std::optional<std::size_t> focus, int default_id) {
    if (focus && *focus < controls.size() && controls[*focus].push_button()) {
        if (!controls[*focus].enabled) return std::nullopt;
        return controls[*focus].id;
    }
    const int id = default_id ? default_id : IDOK;
    for (const ControlFacts& c : controls)
        if (c.id == id && !c.enabled) return std::nullopt;
    return id;
}

}  // namespace plat::dialog
