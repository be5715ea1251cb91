/*
 * Translates SDL keys into Windows virtual-key codes and into the control characters some keys
 * type. virtual_key asks in a fixed order: the key's symbol for letters and digits, then the
 * keypad, then the named keys, and last the key's place on the keyboard. The helpers answer 0 for
 * a key they do not know, which is what lets them be tried one after another. Nothing is
 * remembered between calls; Num Lock, Ctrl and Alt come in as arguments.
 */
#include "backend/sdl/keymap.h"

#include "win.h"

namespace plat {
namespace {

// The codes win.h does not name.
constexpr unsigned kClear = 0x0C, kPause = 0x13, kCapital = 0x14, kPrior = 0x21, kNext = 0x22, kSnapshot = 0x2C, kInsert = 0x2D;
constexpr unsigned kNumpad0 = 0x60, kMultiply = 0x6A, kAdd = 0x6B, kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F;
constexpr unsigned kNumLock = 0x90, kScroll = 0x91;
constexpr unsigned kOem1 = 0xBA, kOemPlus = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE;
constexpr unsigned kOem2 = 0xBF, kOem3 = 0xC0, kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD, kOem7 = 0xDE, kOem102 = 0xE2;

// Keypad keys without Num Lock act as the navigation keys printed on them.
unsigned keypad_key(SDL_Keycode key, bool num_lock) {
    // SDL numbers the keypad 1 to 9 in a row and puts 0 after 9, so 0 is handled in the switch.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        const unsigned digit = static_cast<unsigned>(key - SDLK_KP_1) + 1;
        // Keypad 7 gives 0x60 + 7 = 0x67 with Num Lock, and kNavigation[6], which is VK_HOME,
        // without it.
        if (num_lock) return kNumpad0 + digit;
        static constexpr unsigned kNavigation[] = {VK_END, VK_DOWN, kNext, VK_LEFT, kClear, VK_RIGHT, VK_HOME, VK_UP, kPrior};
        return kNavigation[digit - 1];
    }
    switch (key) {
    case SDLK_KP_0: return num_lock ? kNumpad0 : kInsert;
    case SDLK_KP_PERIOD: return num_lock ? kDecimal : VK_DELETE;
    // The operators and Enter give the same code with or without Num Lock.
    case SDLK_KP_MULTIPLY: return kMultiply;
    case SDLK_KP_PLUS: return kAdd;
    case SDLK_KP_MINUS: return kSubtract;
    case SDLK_KP_DIVIDE: return kDivide;
    case SDLK_KP_ENTER: return VK_RETURN;
    default: return 0;
    }
}

unsigned named_key(SDL_Keycode key) {
    // SDL's codes for F1 to F12 and for F13 to F24 are two separate runs, so one subtraction
    // cannot cover both.
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<unsigned>(key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24) return VK_F13 + static_cast<unsigned>(key - SDLK_F13);
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_INSERT: return kInsert;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return kPrior;
    case SDLK_PAGEDOWN: return kNext;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    // The left and right keys of a pair share one code, so the side is lost here.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return kPause;
    case SDLK_CAPSLOCK: return kCapital;
    case SDLK_NUMLOCKCLEAR: return kNumLock;
    case SDLK_SCROLLLOCK: return kScroll;
    case SDLK_PRINTSCREEN: return kSnapshot;
    default: return 0;
    }
}

// Punctuation by its place on the keyboard, as the US layout names the places.
unsigned punctuation_key(SDL_Scancode place) {
    // On a German layout the key that types ö sits at the semicolon's place and so gives kOem1.
    switch (place) {
    case SDL_SCANCODE_SEMICOLON: return kOem1;
    case SDL_SCANCODE_EQUALS: return kOemPlus;
    case SDL_SCANCODE_COMMA: return kOemComma;
    case SDL_SCANCODE_MINUS: return kOemMinus;
    case SDL_SCANCODE_PERIOD: return kOemPeriod;
    case SDL_SCANCODE_SLASH: return kOem2;
    case SDL_SCANCODE_GRAVE: return kOem3;
    case SDL_SCANCODE_LEFTBRACKET: return kOem4;
    case SDL_SCANCODE_BACKSLASH: return kOem5;
    case SDL_SCANCODE_RIGHTBRACKET: return kOem6;
    case SDL_SCANCODE_APOSTROPHE: return kOem7;
    case SDL_SCANCODE_NONUSBACKSLASH: return kOem102;
    default: return 0;
    }
}

}  // namespace

// The symbol has to be asked before the place. On a French layout the key at the US Q types 'a';
// it must give 'A', and the place test further down would give 'Q'.
unsigned virtual_key(SDL_Keycode key, SDL_Scancode place, bool num_lock) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<unsigned>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<unsigned>(key - SDLK_0);
    if (const unsigned vk = keypad_key(key, num_lock)) return vk;
    if (const unsigned vk = named_key(key)) return vk;
    // A letter of another script still sits on a letter's place.
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) return 'A' + static_cast<unsigned>(place - SDL_SCANCODE_A);
    // Catches digit keys whose plain symbol is not a digit, as in the top row of a French layout.
    // Scancodes run from 1 to 9 and then 0, so 0 needs its own line.
    if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) return '1' + static_cast<unsigned>(place - SDL_SCANCODE_1);
    if (place == SDL_SCANCODE_0) return '0';
    if (const unsigned vk = punctuation_key(place)) return vk;
    // Every other key (the logo and menu keys, media keys, ...) is still a key press.
    return VK_UNMAPPED;
}

std::optional<unsigned char> control_character(SDL_Keycode key, bool ctrl, bool alt) {
    // Comes first, so Alt silences every key below, with or without Ctrl.
    if (alt) return std::nullopt;
    switch (key) {
    case SDLK_RETURN:
    // Enter types a carriage return, and Ctrl+Enter a line feed.
    case SDLK_KP_ENTER: return static_cast<unsigned char>(ctrl ? '\n' : '\r');
    case SDLK_BACKSPACE: return static_cast<unsigned char>(ctrl ? 0x7F : '\b');
    case SDLK_ESCAPE: return static_cast<unsigned char>(0x1B);
    case SDLK_TAB:
        // Ctrl+Tab types nothing, though the key press itself still has a code from virtual_key.
        if (ctrl) return std::nullopt;
        return static_cast<unsigned char>('\t');
    default: break;
    }
    // The keys above type a character even without Ctrl; the ones below do so only with it.
    if (!ctrl) return std::nullopt;
    // Ctrl+A gives 1, Ctrl+C gives 3 and Ctrl+Z gives 26.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<unsigned char>(1 + (key - SDLK_a));
    switch (key) {
    // These are the ASCII codes with only the low five bits kept: '[' is 0x5B and becomes 0x1B,
    // the same character as Esc.
    case SDLK_LEFTBRACKET: return static_cast<unsigned char>(0x1B);
    case SDLK_BACKSLASH: return static_cast<unsigned char>(0x1C);
    case SDLK_RIGHTBRACKET: return static_cast<unsigned char>(0x1D);
    default: return std::nullopt;
    }
}

}  // namespace plat
