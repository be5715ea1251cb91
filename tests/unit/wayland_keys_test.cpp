// The Wayland saver's keys as a German keyboard types them: the key messages follow the layout
// as on X11, AltGr types its characters, and a dead key composes with the next, so that a
// password types as it does under the X11 saver.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/wayland/wayland_keys.h"

namespace {

using plat::InputEvent;
using plat::InputKind;

class GermanKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // The compose table is the locale's.
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        keys_ = std::make_unique<plat::WaylandKeys>();
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", "de", "", ""};
        keymap_ = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(context);
        ASSERT_TRUE(keymap_) << "the German layout (xkb-data) is not installed";
        // As the compositor hands it over: the map's text, its NUL counted, in a file.
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        const std::size_t size = std::strlen(text) + 1;
        const int fd = ::memfd_create("keymap", MFD_CLOEXEC);
        ASSERT_EQ(::write(fd, text, size), static_cast<ssize_t>(size));
        std::free(text);
        keys_->set_keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
        ASSERT_TRUE(keys_->ready());
    }
    void TearDown() override {
        if (keymap_) xkb_keymap_unref(keymap_);
        ::unsetenv("LC_ALL");
    }
    // Holds the modifier alone; none: lets go of every one.
    void hold(const char* modifier) {
        keys_->set_modifiers(modifier ? 1u << xkb_keymap_mod_get_index(keymap_, modifier) : 0, 0, 0, 0);
    }
    // The characters a press and release of the key type, and its key message's code.
    std::string type(std::uint32_t key, unsigned* vk = nullptr) {
        std::vector<InputEvent> out;
        keys_->translate(true, key, out);
        keys_->translate(false, key, out);
        std::string typed;
        for (const InputEvent& e : out) {
            if (e.kind == InputKind::Char) typed.push_back(static_cast<char>(e.ch));
            if (e.kind == InputKind::KeyDown && vk) *vk = e.vk;
        }
        return typed;
    }

    std::unique_ptr<plat::WaylandKeys> keys_;
    xkb_keymap* keymap_ = nullptr;
};

TEST_F(GermanKeys, TypeAsTheLayoutAndTheComposeTableMakeThem) {
    unsigned vk = 0;
    // The letters follow the layout: the key right of T is Z.
    EXPECT_EQ(type(KEY_Y, &vk), "z");
    EXPECT_EQ(vk, unsigned('Z'));
    EXPECT_EQ(type(KEY_SEMICOLON), "\xF6") << "o umlaut, in Windows-1252";
    hold(XKB_MOD_NAME_SHIFT);
    EXPECT_EQ(type(KEY_2), "\"");
    hold("Mod5");
    EXPECT_EQ(type(KEY_Q), "@") << "AltGr";
    EXPECT_EQ(type(KEY_E), "\x80") << "the euro sign";
    hold(nullptr);
    // The dead circumflex types nothing, then composes with the next letter.
    EXPECT_EQ(type(KEY_GRAVE), "");
    EXPECT_EQ(type(KEY_E), "\xEA");
    EXPECT_EQ(type(KEY_ENTER), "\r");
}

}  // namespace
