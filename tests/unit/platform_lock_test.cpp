// The instance lock: its folder under the temporary folder must be the user's own and
// closed to others, and the lock is never reached through a link.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "kernel/instance_lock.h"
#include "temp_folder.h"
#include "test_program.h"

namespace fs = std::filesystem;

namespace {

// Runs each test with TMPDIR on a fresh folder and without XDG_RUNTIME_DIR, so the lock's place
// depends on nothing in the surrounding session.
class LockPlace : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.path();
        for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
            // Copied into a string at once, because the pointer from getenv need not survive the
            // setenv calls that follow.
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        }
        ::setenv("TMPDIR", dir_.c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        plat::set_product(support::default_program().product);
        // The folder expected under TMPDIR carries the effective user id; for user 1000 it is
        // platformtest-1000.
        folder_ = dir_ / ("platformtest-" + std::to_string(::geteuid()));
    }
    void TearDown() override {
        ::unsetenv("TMPDIR");
        // TMPDIR is unset first, so it stays unset if it had no value before the test.
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    static mode_t mode_of(const fs::path& p) {
        struct stat st {};
        // lstat looks at a link itself, not at its target. A missing path gives 0, which matches
        // none of the modes expected.
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    const support::TempFolder scratch_{"olvenar-lock"};
    fs::path dir_;
    fs::path folder_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(LockPlace, AFolderOfItsOwnIsMadeAndUsed) {
    // The colon of the display name becomes an underscore in the file name.
    const auto path = plat::display_lock_path(":7");
    ASSERT_TRUE(path) << path.error().reason;
    EXPECT_EQ(*path, folder_ / "platformtest-_7.lock");
    EXPECT_EQ(mode_of(folder_), 0700u);
    {
        const plat::InstanceLock first(*path);
        EXPECT_FALSE(first.other_running());
        // Two locks in one process count as two holders, so the test needs no second process.
        const plat::InstanceLock second(*path);
        EXPECT_TRUE(second.other_running());
    }
    EXPECT_EQ(mode_of(*path), 0600u);
    // The file is still there, but its holders are gone: what counts is the lock held on it, not
    // that it exists.
    EXPECT_FALSE(plat::InstanceLock(*path).other_running());
}

TEST_F(LockPlace, AFolderSomebodyElseCouldUseIsRefused) {
    // Private in itself, so the case that links to it can be refused only for being a link.
    fs::create_directory(dir_ / "elsewhere");
    ::chmod((dir_ / "elsewhere").c_str(), 0700);
    struct Case {
        const char* what;
        // Plain function pointers, so the lambdas below cannot capture and get both paths as
        // arguments.
        void (*plant)(const fs::path& folder, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"open to everyone", [](const fs::path& f, const fs::path&) {
             // The mode is set by chmod after the folder is made, because the umask could take
             // bits away from a mode given at creation.
             fs::create_directory(f);
             ::chmod(f.c_str(), 0777);
         }},
        {"readable by others", [](const fs::path& f, const fs::path&) {
             fs::create_directory(f);
             ::chmod(f.c_str(), 0750);
         }},
        {"a link to a private folder", [](const fs::path& f, const fs::path& e) { fs::create_directory_symlink(e, f); }},
        {"a file", [](const fs::path& f, const fs::path&) { ::close(::creat(f.c_str(), 0600)); }},
        {"another user's", [](const fs::path& f, const fs::path&) {
             fs::create_directory(f);
             ::chmod(f.c_str(), 0700);
             // Only root can give a folder away. A failed chown aborts, as the folder would still
             // be the user's own and the case would test nothing.
             if (::geteuid() == 0 && ::chown(f.c_str(), 65534, 65534) != 0) std::abort();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "another user's" && ::geteuid() != 0) continue;
        std::error_code ec;
        // Clears what the last case planted. For a link this removes the link and leaves its
        // target alone, and the error code keeps a missing folder from throwing.
        fs::remove_all(folder_, ec);
        c.plant(folder_, dir_ / "elsewhere");
        const auto path = plat::display_lock_path(":0");
        ASSERT_FALSE(path);
        const std::string& why = path.error().reason;
        // The reason must name the folder and stay on one line, so that it can be shown to the
        // user as it is.
        EXPECT_NE(why.find(folder_.string()), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
    // Shows that nothing was created through the planted link.
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

TEST_F(LockPlace, ThePlaceOfTheSessionIsTakenAsItIs) {
    ::setenv("XDG_RUNTIME_DIR", "/run/user/4711", 1);
    // The session's folder is used directly, with no folder per user below it, and need not exist.
    // On an error value_or gives an empty path, which fails the comparison instead of throwing.
    EXPECT_EQ(plat::display_lock_path(":0").value_or({}), fs::path("/run/user/4711/platformtest-_0.lock"));
    ::setenv("XDG_RUNTIME_DIR", "relative", 1);
    // A relative value is passed over, and the place under TMPDIR is used as if none were set.
    EXPECT_EQ(plat::display_lock_path(":0").value_or({}), folder_ / "platformtest-_0.lock");
}

TEST_F(LockPlace, TheLockIsNeverReachedThroughALink) {
    fs::create_directory(folder_);
    ::chmod(folder_.c_str(), 0700);
    // Does not exist yet: opening the lock through the link would create it, and the last check
    // would see that.
    const fs::path victim = dir_ / "victim";
    fs::create_symlink(victim, folder_ / "platformtest-_0.lock");
    const plat::InstanceLock lock(folder_ / "platformtest-_0.lock");
    // A lock that could not be taken reports no other instance.
    EXPECT_FALSE(lock.other_running());
    EXPECT_FALSE(fs::exists(victim));
}

TEST_F(LockPlace, MissingFoldersAreMadePrivate) {
    // Two levels are missing, and both must come out private, not just the innermost.
    const fs::path lock = dir_ / "profile" / "olvenar" / ".olvenar-headless.lock";
    { const plat::InstanceLock held(lock); }
    EXPECT_EQ(mode_of(dir_ / "profile"), 0700u);
    EXPECT_EQ(mode_of(dir_ / "profile" / "olvenar"), 0700u);
}

TEST_F(LockPlace, ALockForOneRunGoesWithItsLastHolder) {
    const fs::path lock = dir_ / "platformtest-_0-window-1a00007.lock";
    {
        // The second argument makes the file belong to this run: the last holder to end removes
        // it.
        const plat::InstanceLock first(lock, true);
        {
            // The second ends while the first still holds it: the file stays for the first.
            const plat::InstanceLock second(lock, true);
            EXPECT_TRUE(second.other_running());
        }
        EXPECT_TRUE(fs::exists(lock));
    }
    EXPECT_FALSE(fs::exists(lock));
    {
        // After the removal the same name can be locked afresh, with no trace of the earlier
        // holders.
        const plat::InstanceLock again(lock, true);
        EXPECT_FALSE(again.other_running());
        EXPECT_TRUE(fs::exists(lock));
    }
    EXPECT_FALSE(fs::exists(lock));
    // A lock that every run shares stays.
    { const plat::InstanceLock shared(lock); }
    EXPECT_TRUE(fs::exists(lock));
}

}  // namespace
