// The control characters keys type, as every backend gives them after its key mapping.
#include <gtest/gtest.h>

#include "kernel/control_character.h"

namespace plat {
namespace {

TEST(ControlCharacter, IsTypedAsTheClassicDesktopDid) {
    constexpr unsigned kOem4 = 0xDB, kOem6 = 0xDD, kDelete = 0x2E;
    const struct {
        unsigned vk;
        bool ctrl, alt;
        int ch;  // -1: none
    } cases[] = {
        {'A', true, false, 1},        {'Z', true, false, 26},       {'A', false, false, -1},
        {'A', true, true, -1},        {0x0D, false, false, '\r'},   {0x0D, true, false, '\n'},
        {0x0D, false, true, -1},      {0x08, false, false, '\b'},   {0x08, true, false, 0x7F},
        {0x09, false, false, '\t'},   {0x09, true, false, -1},      {0x1B, false, false, 0x1B},
        {0x1B, false, true, -1},      {kOem4, true, false, 0x1B},   {kOem6, true, false, 0x1D},
        {kOem4, false, false, -1},    {'1', true, false, -1},       {kDelete, false, false, -1},
        {0x20, true, false, -1},
    };
    for (const auto& c : cases) {
        const auto ch = control_character(c.vk, c.ctrl, c.alt);
        EXPECT_EQ(ch ? int(*ch) : -1, c.ch) << "vk " << c.vk << (c.ctrl ? " Ctrl" : "") << (c.alt ? " Alt" : "");
    }
}

}  // namespace
}  // namespace plat
