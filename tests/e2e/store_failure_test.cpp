// A password or settings that cannot be stored, as the user meets it: a box says so and why,
// the dialog stays up, and control.ini keeps every byte it had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "harness.h"

namespace e2e {
namespace {

constexpr std::uint32_t kCaptionNavy = 0x000080;
constexpr std::uint32_t kHandRed = 0xFF0000;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool found() const { return right > left; }
    friend bool operator==(const Box&, const Box&) = default;
};

// The active window's caption: the first rows that are mostly navy.
Box active_caption(const Picture& p) {
    Box b;
    for (int y = 0; y < p.height; ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == kCaptionNavy) {
                if (first < 0) first = x;
                last = x;
                ++count;
            }
        if (count < 100) {
            if (b.found()) break;
            continue;
        }
        if (!b.found()) b = {first, y, last + 1, y + 1};
        b.bottom = y + 1;
    }
    return b;
}

// What lies below a caption, where a box's icon and text are.
std::vector<std::uint32_t> below(const Picture& p, const Box& caption, int height) {
    std::vector<std::uint32_t> out;
    for (int y = caption.bottom; y < std::min(caption.bottom + height, p.height); ++y)
        for (int x = caption.left; x < caption.right; ++x) out.push_back(p.at(x, y));
    return out;
}

// Sets or clears the immutable flag, which stops root too; false where it cannot be had.
bool set_immutable(const std::filesystem::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// The profile's folder, apart from the run's events and pictures so that it can be made read-only.
std::filesystem::path profile(const TempDir& dir) { return dir / "profile"; }

// What keeps the write from landing, made before the run and undone after it.
struct Obstacle {
    const char* what;
    std::vector<std::string> options;  // for the driver
    // Makes it; false when it could not be made. Returns what undoes it.
    std::function<bool(const TempDir&, std::function<void()>&)> make;
    // Why a machine may be unable to make it, or null where every machine can.
    std::function<const char*()> may_lack = [] { return nullptr; };
};

const std::vector<Obstacle>& obstacles() {
    static const std::vector<Obstacle> all = {
        // The store honours the owner's write bit itself, so this holds for root as well.
        {"a read-only file", {},
         [](const TempDir& dir, std::function<void()>& undo) {
             undo = [f = profile(dir) / "control.ini"] { ::chmod(f.c_str(), 0600); };
             return ::chmod((profile(dir) / "control.ini").c_str(), 0444) == 0;
         }},
        {"a read-only folder", {},
         [](const TempDir& dir, std::function<void()>& undo) {
             // A folder the saver has run from before: its lock files are there.
             for (const char* lock : {".olvenar-headless.lock", ".control.ini.lock"}) write_file(profile(dir) / lock, "");
             if (::geteuid() == 0) {
                 undo = [d = profile(dir)] { set_immutable(d, false); };
                 return set_immutable(profile(dir), true);
             }
             undo = [d = profile(dir)] { ::chmod(d.c_str(), 0700); };
             return ::chmod(profile(dir).c_str(), 0500) == 0;
         },
         [] {
             return ::geteuid() == 0 ? "root passes a folder's write bits, and the temporary folder's file system "
                                       "takes no immutable flag"
                                     : nullptr;
         }},
        // Another process sits on the lock: the write gives up after a second.
        {"the lock held by another", {},
         [](const TempDir& dir, std::function<void()>& undo) {
             const int fd = ::open((profile(dir) / ".control.ini.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
             undo = [fd] { ::close(fd); };
             return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
         }},
        {"a failing write", {"--fail", "WritePrivateProfileString"},
         [](const TempDir&, std::function<void()>& undo) {
             undo = [] {};
             return true;
         }},
    };
    return all;
}

// Makes the obstacle. One this machine cannot make is added to the skipped ones; one that
// every machine can make and this one did not fails the test.
bool made(const Obstacle& o, const TempDir& dir, std::function<void()>& undo, std::string& skipped) {
    if (o.make(dir, undo)) return true;
    if (undo) undo();
    if (const char* why = o.may_lack()) {
        skipped += std::string(o.what) + " (" + why + ")";
    } else {
        ADD_FAILURE() << "could not make " << o.what;
    }
    return false;
}

// The shots of one run: before OK, with the box up, after the box was closed.
struct Seen {
    Picture before, box, after;
    RunResult result;
};

// Runs the events with shots 100 ms after the ones named, the events 200 ms apart.
Seen run_with(const TempDir& dir, const Obstacle& o, const std::vector<std::string>& events, std::size_t ok_at) {
    std::vector<std::string> options = o.options;
    const int ok_ms = static_cast<int>(ok_at + 1) * 200;
    const int shots[] = {ok_ms - 100, ok_ms + 100, ok_ms + 300};
    const char* names[] = {"before.png", "box.png", "after.png"};
    for (int i = 0; i < 3; ++i) {
        options.push_back("--shot");
        options.push_back(std::to_string(shots[i]) + ":" + (dir / names[i]).string());
    }
    std::string script;
    int at = 0;
    for (const std::string& e : events) script += std::to_string(at += 200) + " " + e + "\n";
    write_file(dir / "events", script);
    std::vector<std::string> args = {"--profile-dir", profile(dir).string(), "--events", (dir / "events").string(),
                                     "--stop-after", std::to_string(at + 5000)};
    args.insert(args.end(), options.begin(), options.end());
    Seen seen;
    seen.result = run_headless(args);
    for (auto [picture, name] : {std::pair{&seen.before, names[0]}, {&seen.box, names[1]}, {&seen.after, names[2]}}) {
        auto p = read_picture(dir / name);
        EXPECT_TRUE(p) << name;
        if (p) *picture = std::move(*p);
    }
    return seen;
}

// Judges one run: the box over the dialog with the hand, the dialog as it was once the box
// is closed, one line on standard error, and the file untouched.
void judge(const Obstacle& o, const Seen& seen, const std::string& ini_before, const std::string& ini_after) {
    EXPECT_EQ(seen.result.exit_code, 1) << seen.result.err;
    const Box dialog = active_caption(seen.before);
    const Box box = active_caption(seen.box);
    ASSERT_TRUE(dialog.found());
    ASSERT_TRUE(box.found());
    EXPECT_NE(box, dialog) << "a box of its own came up";
    const auto face = below(seen.box, box, 60);
    EXPECT_GT(std::count(face.begin(), face.end(), kHandRed), 100) << "with the hand icon";
    EXPECT_EQ(active_caption(seen.after), dialog) << "the dialog is still up and active";
    EXPECT_EQ(seen.after, seen.before) << "and shows what it showed before OK";
    // Where the store itself failed, it names the file and the cause there too, once.
    const long lines = o.options.empty() ? 1 : 0;
    EXPECT_EQ(std::count(seen.result.err.begin(), seen.result.err.end(), '\n'), lines) << seen.result.err;
    EXPECT_EQ(ini_after, ini_before);
}

const std::string kStored = "[Screen Saver.Olvenar Dad4]\nPWProtected=1\n\n[ScreenSaver]\nPassword=kiC\n";  // "abc"

TEST(StoreFailure, APasswordThatCannotBeStoredIsToldAndTheDialogStays) {
    std::map<std::string, std::vector<std::uint32_t>> boxes;
    std::string skipped;
    for (const Obstacle& o : obstacles()) {
        SCOPED_TRACE(o.what);
        TempDir dir;
        std::filesystem::create_directory(profile(dir));
        write_file(profile(dir) / "control.ini", kStored);
        std::function<void()> undo;
        if (!made(o, dir, undo, skipped)) continue;
        // Old, new and repeat, then OK; Enter closes the box; Esc leaves the change-password
        // dialog, then the configure dialog, which writes nothing.
        const Seen seen = run_with(dir, o,
                                   {"key Alt+S", "type abc", "key Tab", "type z", "key Tab", "type z", "key Enter",
                                    "key Enter", "key Esc", "key Esc"},
                                   6);
        undo();
        judge(o, seen, kStored, read_file(profile(dir) / "control.ini"));
        const Box box = active_caption(seen.box);
        boxes[o.what] = below(seen.box, box, 80);
    }
    // Each says its own reason.
    for (auto a = boxes.begin(); a != boxes.end(); ++a)
        for (auto b = std::next(a); b != boxes.end(); ++b) EXPECT_NE(a->second, b->second) << a->first << " / " << b->first;
    if (!skipped.empty()) GTEST_SKIP() << "not made on this machine: " << skipped;
}

TEST(StoreFailure, SettingsThatCannotBeSavedAreToldOnceAndTheDialogStays) {
    const std::string before = "; mine\n[Screen Saver.Olvenar Dad4]\nSpeed=250\n";
    std::string skipped;
    for (const Obstacle& o : obstacles()) {
        SCOPED_TRACE(o.what);
        TempDir dir;
        std::filesystem::create_directory(profile(dir));
        write_file(profile(dir) / "control.ini", before);
        std::function<void()> undo;
        if (!made(o, dir, undo, skipped)) continue;
        // A new interval, then OK: the first of the sixteen writes fails and the rest are not
        // tried; Enter closes the one box, Esc cancels.
        const Seen seen = run_with(dir, o, {"type 500", "key Enter", "key Enter", "key Esc"}, 1);
        undo();
        judge(o, seen, before, read_file(profile(dir) / "control.ini"));
    }
    if (!skipped.empty()) GTEST_SKIP() << "not made on this machine: " << skipped;
}

}  // namespace
}  // namespace e2e
