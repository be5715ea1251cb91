// Input for tests that call the platform directly: events put on the queue as the backend
// would report them, taken when the program next waits for messages.
#pragma once

#include <cctype>
#include <string_view>

#include "state.h"

namespace support {

class QueuedInput {
public:
    explicit QueuedInput(plat::Platform& platform) : platform_(platform) {}

    void input(plat::InputEvent e) { platform_.queue.input.push_back(e); }
    void click(int x, int y) {
        input({.kind = plat::InputKind::PointerMove, .x = x, .y = y});
        input({.kind = plat::InputKind::ButtonDown});
        input({.kind = plat::InputKind::ButtonUp});
    }
    void key(WPARAM vk) {
        input({.kind = plat::InputKind::KeyDown, .vk = static_cast<unsigned>(vk)});
        input({.kind = plat::InputKind::KeyUp, .vk = static_cast<unsigned>(vk)});
    }
    // Each character with the press of its key, as a keyboard types it.
    void type(std::string_view text) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            const unsigned vk = key_of(byte);
            input({.kind = plat::InputKind::KeyDown, .vk = vk});
            input({.kind = plat::InputKind::Char, .ch = byte});
            input({.kind = plat::InputKind::KeyUp, .vk = vk});
        }
    }
    // Alt held over a letter: a mnemonic.
    void alt(char letter) {
        const auto byte = static_cast<unsigned char>(letter);
        const unsigned vk = key_of(byte);
        input({.kind = plat::InputKind::KeyDown, .vk = static_cast<unsigned>(VK_MENU)});
        input({.kind = plat::InputKind::KeyDown, .vk = vk, .alt = true});
        input({.kind = plat::InputKind::Char, .ch = byte, .alt = true});
        input({.kind = plat::InputKind::KeyUp, .vk = vk, .alt = true});
        input({.kind = plat::InputKind::KeyUp, .vk = static_cast<unsigned>(VK_MENU)});
    }

private:
    static unsigned key_of(unsigned char c) {
        if (c < 0x80 && std::isalnum(c)) return static_cast<unsigned>(std::toupper(c));
        return c == ' ' ? static_cast<unsigned>(VK_SPACE) : static_cast<unsigned>(VK_UNMAPPED);
    }

    plat::Platform& platform_;
};

}  // namespace support
