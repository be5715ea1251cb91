// What every test under a compositor has: sway headless with two outputs of different sizes,
// the tests' own client of it, and a desktop (tests/wayland/desktop.cpp) whose every key is
// logged; and the ways to judge what the outputs show.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "compositor.h"
#include "desktop_picture.h"
#include "eventually.h"
#include "saver_env.h"
#include "wl_client.h"

namespace wayland_test {

using namespace std::chrono_literals;
using display_test::ChildProcess;
using display_test::eventually;

constexpr auto kStartUp = 20s;
constexpr OutputSize kLeft{800, 600};
constexpr OutputSize kRight{640, 480};
// The colour the desktop shows once it is locked: no pixel of it may reach an output.
constexpr std::uint32_t kLoudColour = 0xFF00FF;
// What the skipped tests name.
constexpr const char* kNoLock = "sway 1.10 or later with ext-session-lock not found";

// How many pixels of shot are those of the same place in picture.
inline int same_pixels(const Picture& shot, const Picture& picture) {
    if (shot.width != picture.width || shot.height != picture.height) return 0;
    int n = 0;
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) n += shot.pixels[i] == picture.pixels[i];
    return n;
}

// Reads every output again and again on a thread of its own, and counts the reads in which
// an output showed the loud colour, or, once told, any part of the desktop's picture.
class Watcher {
public:
    Watcher(const std::string& socket, std::vector<Picture> desktop) : desktop_(std::move(desktop)) {
        client_ = WaylandClient::connect(socket);
        thread_ = std::thread([this] { run(); });
    }
    ~Watcher() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    void forbid_the_picture() { picture_forbidden_ = true; }
    int reads() const { return reads_; }
    int seen() const { return seen_; }
    const std::string& first_seen() const { return first_seen_; }

private:
    void run() {
        // More than a clock's digits or a dialog can ever match by chance.
        constexpr int kChance = 3000;
        while (!stop_ && client_) {
            const bool picture_forbidden = picture_forbidden_;
            const auto shots = client_->screenshots();
            if (shots.empty()) continue;
            ++reads_;
            for (std::size_t i = 0; i < shots.size(); ++i) {
                const bool open = display_test::pixels_of(shots[i], kLoudColour) > kChance ||
                                  (picture_forbidden && i < desktop_.size() && same_pixels(shots[i], desktop_[i]) > kChance);
                if (open && !seen_++) first_seen_ = "output " + std::to_string(i) + " at read " + std::to_string(reads_);
            }
        }
    }

    std::vector<Picture> desktop_;
    std::unique_ptr<WaylandClient> client_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> picture_forbidden_{false};
    std::atomic<int> reads_{0};
    std::atomic<int> seen_{0};
    std::string first_seen_;
};

class Session : public ::testing::Test {
protected:
    // Sway of the lock protocol with the desktop up on both outputs; skips without it.
    void start_locking_session() {
        const auto version = sway_version();
        if (!version || *version < std::pair{1, 10}) GTEST_SKIP() << kNoLock;
        start_session();
        if (!HasFatalFailure() && !client_->offers("ext_session_lock_manager_v1")) GTEST_SKIP() << kNoLock;
    }

    void start_session() {
        std::string why;
        // A key binding of the compositor's own: under a lock it must not run. The desktop's
        // windows each on its output.
        // (A folder anyone may write to: Debian 12's sway runs as a user of no rights.)
        std::filesystem::create_directory(dir_ / "bindings");
        std::filesystem::permissions(dir_ / "bindings", std::filesystem::perms::all);
        std::string config = "bindsym Return exec touch " + binding_mark().string() + "\n";
        for (const char* output : {"HEADLESS-1", "HEADLESS-2"})
            config += std::string("assign [app_id=\"olvenar-test-desktop-") + output + "\"] output " + output + "\n";
        compositor_ = Compositor::start_sway(dir_, {kLeft, kRight}, why, config);
        ASSERT_TRUE(compositor_) << why;
        client_ = WaylandClient::connect(compositor_->socket());
        ASSERT_TRUE(client_) << "cannot connect to " << compositor_->socket();
        for (const char* needed : {"zwlr_screencopy_manager_v1", "zwlr_virtual_pointer_manager_v1"})
            ASSERT_TRUE(client_->offers(needed)) << "sway offers no " << needed;
        ASSERT_TRUE(eventually([&] { return client_->outputs().size() == 2; }, kStartUp)) << compositor_->log();
        desktop_ = std::make_unique<ChildProcess>(OLVENAR_TEST_DESKTOP, std::vector<std::string>{desktop_log().string()},
                                                  compositor_->environment(), dir_ / "desktop.err");
        // The pointer over the desktop, which hides it; and each output shows its own picture of
        // the desktop whole (sway 1.7 moves a window to its output a moment after showing it).
        client_->move_to(kLeft.width / 2, kLeft.height / 2);
        const auto outputs = client_->outputs();
        std::vector<Picture> expected;
        for (const Output& o : outputs) expected.push_back(desktop_picture(o.width, o.height, o.name));
        ASSERT_TRUE(eventually(
            [&] {
                before_ = client_->screenshots();
                return before_ == expected;
            },
            kStartUp))
            << "the desktop did not show on every output: " << desktop_->err();
    }

    std::filesystem::path desktop_log() const { return dir_ / "desktop.log"; }
    std::vector<std::string> desktop_lines() const {
        std::ifstream in(desktop_log());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    int keys_logged() const {
        int n = 0;
        for (const std::string& line : desktop_lines()) n += line.starts_with("key ");
        return n;
    }
    bool desktop_said(const std::string& line) const {
        const auto lines = desktop_lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The desktop has lost the keyboard to a lock and turned loud, and no output shows it.
    bool desktop_hidden() {
        if (!desktop_said("loud 2")) return false;
        const auto shots = client_->screenshots();
        return shots.size() == before_.size() &&
               std::none_of(shots.begin(), shots.end(),
                            [](const Picture& p) { return display_test::pixels_of(p, kLoudColour) > 0; });
    }
    // Back to the desktop's picture once unlocked: every output as it was before the lock.
    bool desktop_as_before() {
        desktop_->signal(SIGUSR1);
        // Back and forth over the desktop, which hides the pointer the lock left shown.
        client_->move_by(1, 0);
        client_->move_by(-1, 0);
        return eventually([&] { return desktop_said("picture 2") && client_->screenshots() == before_; }, kStartUp);
    }

    // Every output shows nothing of the desktop: neither its picture nor the loud colour.
    bool nothing_of_the_desktop(const std::vector<Picture>& shots) {
        if (shots.size() != before_.size()) return false;
        for (std::size_t i = 0; i < shots.size(); ++i)
            if (same_pixels(shots[i], before_[i]) > 3000 || display_test::pixels_of(shots[i], kLoudColour) > 0)
                return false;
        return true;
    }
    std::filesystem::path binding_mark() const { return dir_ / "bindings" / "ran"; }
    bool binding_ran() const { return std::filesystem::exists(binding_mark()); }

    display_test::TempDir dir_;
    std::unique_ptr<Compositor> compositor_;
    std::unique_ptr<WaylandClient> client_;
    std::unique_ptr<ChildProcess> desktop_;
    std::vector<Picture> before_;
};

}  // namespace wayland_test
