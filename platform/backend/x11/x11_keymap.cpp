/*
 * Turns an X key, known by its keysyms and key code, into a virtual-key code, and a press or
 * release into the messages for it. The lookup goes from what the layout says to where the key
 * sits: letters and digits by keysym, then the keypad, then named keys, and last the two tables of
 * places. The caller's set of held keys is updated with each event, which is how a repeat is told
 * from a first press.
 */
#include "backend/x11/x11_keymap.h"

#include <X11/keysym.h>

#include <iterator>

#include "kernel/control_character.h"
#include "win.h"

namespace plat {
namespace {

// The codes win.h does not name.
constexpr unsigned kClear = 0x0C, kPause = 0x13, kCapital = 0x14, kPrior = 0x21, kNext = 0x22, kSnapshot = 0x2C, kInsert = 0x2D;
constexpr unsigned kNumpad0 = 0x60, kMultiply = 0x6A, kAdd = 0x6B, kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F;
constexpr unsigned kNumLock = 0x90, kScroll = 0x91;
constexpr unsigned kOem1 = 0xBA, kOemPlus = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE;
constexpr unsigned kOem2 = 0xBF, kOem3 = 0xC0, kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD, kOem7 = 0xDE, kOem102 = 0xE2;

// The X key codes of the keyboard's places (the kernel's key numbers plus 8), as the US
// layout names them.
struct Place {
    unsigned keycode;
    unsigned vk;
};
// Reached only when the keysym settled nothing. On a French layout key code 24 has the keysym a
// and has already become 'A', but key code 10 has the ampersand on its first level and gets '1'
// from here.
constexpr Place kLetterPlaces[] = {
    {38, 'A'}, {56, 'B'}, {54, 'C'}, {40, 'D'}, {26, 'E'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {31, 'I'},
    {44, 'J'}, {45, 'K'}, {46, 'L'}, {58, 'M'}, {57, 'N'}, {32, 'O'}, {33, 'P'}, {24, 'Q'}, {27, 'R'},
    {39, 'S'}, {28, 'T'}, {30, 'U'}, {55, 'V'}, {25, 'W'}, {53, 'X'}, {29, 'Y'}, {52, 'Z'},
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
};
constexpr Place kPunctuationPlaces[] = {
    {47, kOem1}, {21, kOemPlus}, {59, kOemComma}, {20, kOemMinus}, {60, kOemPeriod}, {61, kOem2},
    {49, kOem3}, {34, kOem4},    {51, kOem5},     {35, kOem6},     {48, kOem7},      {94, kOem102},
};

// No entry has the code 0, so 0 can stand for a key code the table does not hold.
unsigned at_place(const Place* begin, const Place* end, unsigned keycode) {
    for (const Place* p = begin; p != end; ++p)
        if (p->keycode == keycode) return p->vk;
    return 0;
}

// Keypad keys without Num Lock act as the navigation keys printed on them.
unsigned keypad_key(unsigned long base, unsigned long keypad, bool num_lock) {
    // The digit comes from the second level whatever Num Lock says. XK_KP_7 makes digit 7: 0x67
    // with Num Lock on, VK_HOME with it off.
    if (keypad >= XK_KP_0 && keypad <= XK_KP_9) {
        const unsigned digit = static_cast<unsigned>(keypad - XK_KP_0);
        if (num_lock) return kNumpad0 + digit;
        static constexpr unsigned kNavigation[] = {kInsert, VK_END, VK_DOWN, kNext, VK_LEFT, kClear, VK_RIGHT, VK_HOME, VK_UP, kPrior};
        return kNavigation[digit];
    }
    if (keypad == XK_KP_Decimal || keypad == XK_KP_Separator) return num_lock ? kDecimal : VK_DELETE;
    // These keys mean the same with and without Num Lock, so the first level decides. A 0 sends
    // the caller on to its later lookups.
    switch (base) {
    case XK_KP_Multiply: return kMultiply;
    case XK_KP_Add: return kAdd;
    case XK_KP_Subtract: return kSubtract;
    case XK_KP_Divide: return kDivide;
    case XK_KP_Enter: return VK_RETURN;
    default: return 0;
    }
}

unsigned named_key(unsigned long sym) {
    // The keysyms of the function keys are consecutive: XK_F5 gives VK_F1 + 4.
    if (sym >= XK_F1 && sym <= XK_F12) return VK_F1 + static_cast<unsigned>(sym - XK_F1);
    if (sym >= XK_F13 && sym <= XK_F24) return VK_F13 + static_cast<unsigned>(sym - XK_F13);
    switch (sym) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Delete: return VK_DELETE;
    case XK_Insert: return kInsert;
    case XK_Home: return VK_HOME;
    case XK_End: return VK_END;
    case XK_Prior: return kPrior;
    case XK_Next: return kNext;
    case XK_Left: return VK_LEFT;
    case XK_Right: return VK_RIGHT;
    case XK_Up: return VK_UP;
    case XK_Down: return VK_DOWN;
    // Left and right share one code here; they stay apart in KeysDown, which goes by key code.
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return VK_MENU;
    case XK_Pause: return kPause;
    case XK_Caps_Lock: return kCapital;
    case XK_Num_Lock: return kNumLock;
    case XK_Scroll_Lock: return kScroll;
    case XK_Print: return kSnapshot;
    default: return 0;
    }
}

}  // namespace

unsigned x11_virtual_key(unsigned long base, unsigned long keypad, unsigned keycode, bool num_lock) {
    if (base >= XK_a && base <= XK_z) return 'A' + static_cast<unsigned>(base - XK_a);
    if (base >= XK_A && base <= XK_Z) return 'A' + static_cast<unsigned>(base - XK_A);
    if (base >= XK_0 && base <= XK_9) return '0' + static_cast<unsigned>(base - XK_0);
    // The range also holds the navigation keysyms, such as XK_KP_Home, that a keypad digit has on
    // its first level, so this must come before the lookup by place.
    if (base >= XK_KP_Space && base <= XK_KP_9)
        if (const unsigned vk = keypad_key(base, keypad, num_lock)) return vk;
    if (const unsigned vk = named_key(base)) return vk;
    // A letter of another script still sits on a letter's place.
    if (const unsigned vk = at_place(std::begin(kLetterPlaces), std::end(kLetterPlaces), keycode)) return vk;
    if (const unsigned vk = at_place(std::begin(kPunctuationPlaces), std::end(kPunctuationPlaces), keycode)) return vk;
    // Every other key (the logo and menu keys, media keys, ...) is still a key press.
    return VK_UNMAPPED;
}

std::optional<bool> x11_key_events(bool press, const KeysymKey& key, KeysDown& down, std::vector<InputEvent>& out) {
    // The bitset's test, set and reset throw for a position past its end; such a key is dropped
    // before anything is appended.
    if (key.keycode >= down.size()) return std::nullopt;
    // X reports the modifiers as they were before the event, so the press of Alt itself does not
    // show in them; its keysym is counted as well.
    const bool alt_held = key.alt || key.base == XK_Alt_L || key.base == XK_Alt_R || key.base == XK_Meta_L;
    const bool alt = alt_held && !key.ctrl;
    const unsigned vk = x11_virtual_key(key.base, key.keypad, key.keycode, key.num_lock);
    if (!press) {
        down.reset(key.keycode);
        out.push_back({.kind = InputKind::KeyUp, .vk = vk, .alt = alt});
        return std::nullopt;
    }
    // Read before the bit is set, or the first press would count as a repeat.
    const bool repeat = down.test(key.keycode);
    down.set(key.keycode);
    out.push_back({.kind = InputKind::KeyDown, .vk = vk, .alt = alt, .repeat = repeat});
    if (const auto ch = control_character(vk, key.ctrl, alt_held)) {
        out.push_back({.kind = InputKind::Char, .ch = *ch, .alt = false});
        return std::nullopt;
    }
    // With Ctrl the key's control character was the text.
    if (key.ctrl) return std::nullopt;
    // False is an answer too: text may follow, without Alt. Callers must test whether there is a
    // value, not the value alone.
    return alt;
}

}  // namespace plat
