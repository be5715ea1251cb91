// The guardian's rules without a display: its decisions as a table, and its own check of the
// password against control.ini.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "decisions.h"
#include "protection.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;
using guardian::Action;
using guardian::Decisions;

TEST(GuardDecisions, Signals) {
    struct Case {
        int signal;
        bool from_saver;
        bool protection;
        Action action;
    };
    const Case cases[] = {
        {SIGTERM, false, true, Action::EndOnRequest}, {SIGINT, false, true, Action::EndOnRequest},
        {SIGQUIT, false, false, Action::EndOnRequest},
        // A terminal that goes away leaves a locked screen locked, an unlocked one ends.
        {SIGHUP, false, true, Action::Nothing},       {SIGHUP, false, false, Action::EndOnRequest},
        // The saver cannot end its own guard.
        {SIGTERM, true, true, Action::Nothing},       {SIGINT, true, false, Action::Nothing},
        {SIGHUP, true, false, Action::Nothing},
        // The child's end is looked at whoever sent the signal.
        {SIGCHLD, true, true, Action::TakeChildEnd},  {SIGCHLD, false, true, Action::TakeChildEnd},
    };
    const Decisions decisions;
    for (const Case& c : cases) {
        const auto d = decisions.on_signal({c.signal, c.from_saver}, c.protection);
        EXPECT_EQ(d.action, c.action) << sigabbrev_np(c.signal) << " from saver " << c.from_saver << " protection "
                                      << c.protection;
        if (d.action == Action::Nothing) {
            EXPECT_FALSE(d.why.empty()) << "an ignored signal is told";
        }
    }
}

TEST(GuardDecisions, TheScreenGoesOnlyWithLeaveAndACleanEnd) {
    struct Case {
        const char* name;
        bool leave_asked;
        bool protection;
        bool password_right;
        bool clean;
        Action end;  // what the saver's end brings
    };
    const Case cases[] = {
        {"right password, clean end", true, true, true, true, Action::LetGo},
        {"unprotected, no password", true, false, false, true, Action::LetGo},
        {"right password, then a crash", true, true, true, false, Action::SaverFailed},
        {"a clean end without leave", false, true, true, true, Action::SaverFailed},
        {"wrong password", true, true, false, true, Action::SaverFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decisions decisions;
        decisions.saver_started();
        if (c.leave_asked) {
            const auto leave = decisions.on_leave_to_end(c.protection, c.password_right);
            // A wrong password is a fault at once; the saver does not get to end.
            EXPECT_EQ(leave.action, c.protection && !c.password_right ? Action::SaverFailed : Action::Nothing);
            if (leave.action != Action::Nothing) continue;
        }
        EXPECT_EQ(decisions.on_saver_end({c.clean, "ended"}).action, c.end);
    }
    // The leave is the present saver's: the next one has none.
    Decisions decisions;
    EXPECT_EQ(decisions.on_leave_to_end(true, true).action, Action::Nothing);
    decisions.saver_started();
    EXPECT_EQ(decisions.on_saver_end({true, "ended with exit code 0"}).action, Action::SaverFailed);
}

TEST(GuardDecisions, FaultsBackOffAndAHealthyRunResetsIt) {
    Decisions decisions;
    EXPECT_EQ(decisions.after_failure("crashed", false, 0ms).action, Action::EndUnlocked);
    const std::chrono::milliseconds expected[] = {0ms, 500ms, 1000ms, 2000ms, 4000ms, 8000ms, 10000ms, 10000ms};
    for (const auto delay : expected) {
        const auto d = decisions.after_failure("crashed", true, 100ms);
        EXPECT_EQ(d.action, Action::StartAgain);
        EXPECT_EQ(d.delay, delay);
    }
    EXPECT_EQ(decisions.after_failure("crashed", true, 3s).delay, 0ms);
    EXPECT_EQ(decisions.after_failure("crashed", true, 3s).delay, 0ms);
    EXPECT_EQ(decisions.after_failure("crashed", true, 0ms).delay, 500ms);
}

// The guardian's check agrees with the program's rule: upper-cased, scrambled, compared with
// letter case ignored, read from the file at that moment.
TEST(GuardianPassword, TheProgramsRuleReadAtTheMoment) {
    support::TempFolder dir;
    const auto write = [&](const std::string& ini) { std::ofstream(dir / "control.ini", std::ios::binary) << ini; };
    guardian::Protection protection(dir);
    // "geheim", as the collection stores it.
    write("[Screen Saver.Olvenar Dad4]\nPWProtected=1\n[ScreenSaver]\nPassword=C..Olb\n");
    EXPECT_TRUE(protection.read());
    struct Case {
        const char* typed;
        bool right;
    };
    for (const Case c : {Case{"geheim", true}, Case{"GeHeIm", true}, Case{"geheim ", false}, Case{"", false},
                         Case{"falsch", false}}) {
        EXPECT_EQ(protection.password_right(c.typed), c.right) << c.typed;
    }
    // No password stored: only the empty text is right.
    write("[Screen Saver.Olvenar Dad4]\nPWProtected=2\n");
    EXPECT_TRUE(protection.read()) << "any value but 0 is on";
    EXPECT_TRUE(protection.password_right(""));
    EXPECT_FALSE(protection.password_right("geheim"));
    // A file that has gone answers from its last good reading, never as no password.
    write("[Screen Saver.Olvenar Dad4]\nPWProtected=1\n[ScreenSaver]\nPassword=C..Olb\n");
    EXPECT_TRUE(protection.password_right("geheim"));
    std::filesystem::remove(dir / "control.ini");
    EXPECT_TRUE(protection.read());
    EXPECT_FALSE(protection.password_right(""));
    EXPECT_TRUE(protection.password_right("geheim"));
}

}  // namespace
