#include "backend/x11/x11_key_input.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <clocale>
#include <string>

#include "backend/x11/x11_keymap.h"
#include "kernel/control_character.h"
#include "kernel/cp1252.h"

namespace plat {
namespace {

// The keysym a key has on the first group at a level.
KeySym keysym_at(Display* display, unsigned keycode, int level) {
    return XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, level);
}

// The Num Lock key's modifier, wherever the keyboard's map put it.
unsigned num_lock_mask(Display* display) {
    const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned mask = 0;
    if (map) {
        for (int m = 0; m < 8 && num_lock; ++m)
            for (int k = 0; k < map->max_keypermod; ++k)
                if (map->modifiermap[m * map->max_keypermod + k] == num_lock) mask = 1u << m;
        XFreeModifiermap(map);
    }
    return mask ? mask : Mod2Mask;
}

// The keysym's character, as the keysym table defines it: Latin-1 as it stands, the rest
// by its Unicode value.
char32_t keysym_character(KeySym sym) {
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<char32_t>(sym);
    if ((sym & 0xFF000000UL) == 0x01000000UL) return static_cast<char32_t>(sym & 0xFFFFFF);
    if (sym == XK_EuroSign) return U'\u20AC';
    return 0;
}

}  // namespace

X11KeyInput::X11KeyInput(Display* display, Window window) : display_(display), window_(window) {
    // The input method compiled into Xlib ("none"), in the user's locale, so that dead keys
    // and Compose work as in other programs; the locale is only lent to it.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    if (std::setlocale(LC_CTYPE, "") && XSupportsLocale()) {
        XSetLocaleModifiers("@im=none");
        method_ = XOpenIM(display_, nullptr, nullptr, nullptr);
        if (method_)
            context_ = XCreateIC(method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window_,
                                 XNFocusWindow, window_, nullptr);
        if (context_) XSetICFocus(context_);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

X11KeyInput::~X11KeyInput() {
    if (context_) XDestroyIC(context_);
    if (method_) XCloseIM(method_);
}

void X11KeyInput::translate(bool press, unsigned keycode, unsigned state, std::vector<InputEvent>& out) {
    const KeySym base = keysym_at(display_, keycode, 0);
    const bool ctrl = (state & ControlMask) != 0;
    // Alt with Ctrl is AltGr on the classic desktop: plain key messages.
    const bool alt_held = (state & Mod1Mask) != 0 || base == XK_Alt_L || base == XK_Alt_R || base == XK_Meta_L;
    const bool alt = alt_held && !ctrl;
    const unsigned vk = x11_virtual_key(base, keysym_at(display_, keycode, 1), keycode, (state & num_lock_mask(display_)) != 0);
    if (!press) {
        down_.reset(keycode);
        out.push_back({.kind = InputKind::KeyUp, .vk = vk, .alt = alt});
        return;
    }
    const bool repeat = down_.test(keycode);
    down_.set(keycode);
    out.push_back({.kind = InputKind::KeyDown, .vk = vk, .alt = alt, .repeat = repeat});
    if (const auto ch = control_character(vk, ctrl, alt_held)) {
        out.push_back({.kind = InputKind::Char, .ch = *ch, .alt = false});
        return;
    }
    // With Ctrl the key's control character was the text.
    if (ctrl) return;
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = display_;
    key.window = window_;
    key.root = DefaultRootWindow(display_);
    key.keycode = keycode;
    key.state = state;
    key.same_screen = True;
    typed_text(key, alt, out);
}

void X11KeyInput::typed_text(XKeyEvent& key, bool alt, std::vector<InputEvent>& out) {
    std::array<char, 64> text{};
    KeySym sym = NoSymbol;
    std::string cp1252;
    if (context_) {
        XEvent event{};
        event.xkey = key;
        // A dead key or a Compose sequence under way types nothing yet.
        if (XFilterEvent(&event, None)) return;
        Status status = 0;
        const int n = Xutf8LookupString(context_, &event.xkey, text.data(), static_cast<int>(text.size()), &sym, &status);
        if (status != XLookupChars && status != XLookupBoth) return;
        cp1252 = utf8_to_cp1252(std::string_view(text.data(), static_cast<std::size_t>(n)));
    } else {
        XLookupString(&key, text.data(), static_cast<int>(text.size()), &sym, nullptr);
        if (const char32_t c = keysym_character(sym))
            if (const auto byte = unicode_to_cp1252(c)) cp1252.push_back(static_cast<char>(*byte));
    }
    for (const char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        // The keys' own control characters were given above.
        if (byte < 0x20 || byte == 0x7F) continue;
        out.push_back({.kind = InputKind::Char, .ch = byte, .alt = alt});
    }
}

}  // namespace plat
