/*
 * Turns a virtual key and its Ctrl and Alt state into one control character, or nothing. Alt is
 * ruled out first, then come the keys with a character of their own, then the Ctrl combinations.
 */
#include "kernel/control_character.h"

#include "win.h"

namespace plat {
namespace {

// The keys at the places of [ \ ] on the US layout, which win.h does not name.
constexpr unsigned kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD;

}  // namespace

std::optional<unsigned char> control_character(unsigned vk, bool ctrl, bool alt) {
    if (alt) return std::nullopt;
    switch (vk) {
    case VK_RETURN: return static_cast<unsigned char>(ctrl ? '\n' : '\r');
    case VK_BACK: return static_cast<unsigned char>(ctrl ? 0x7F : '\b');
    case VK_ESCAPE: return static_cast<unsigned char>(0x1B);
    case VK_TAB:
        if (ctrl) return std::nullopt;
        return static_cast<unsigned char>('\t');
    default: break;
    }
    if (!ctrl) return std::nullopt;
    // Letter key codes are the capitals' ASCII codes, so Ctrl+A gives 1 and Ctrl+Z gives 26.
    if (vk >= 'A' && vk <= 'Z') return static_cast<unsigned char>(1 + (vk - 'A'));
    switch (vk) {
    case kOem4: return static_cast<unsigned char>(0x1B);
    case kOem5: return static_cast<unsigned char>(0x1C);
    case kOem6: return static_cast<unsigned char>(0x1D);
    default: return std::nullopt;
    }
}

}  // namespace plat
