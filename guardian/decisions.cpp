#include "decisions.h"

#include <signal.h>

#include <algorithm>
#include <array>

namespace guardian {
namespace {

using namespace std::chrono_literals;

constexpr auto kHealthy = 2s;  // a saver that ran this long resets the back-off
// A saver that fails once starts again at once; one that keeps failing, ever more slowly.
constexpr std::array kBackOff = {0ms, 500ms, 1000ms, 2000ms, 4000ms, 8000ms, 10000ms};

}  // namespace

Decision Decisions::on_signal(const SignalEvent& signal, bool protection) const {
    // The kernel's word on the child comes whoever sent the signal: the exit status tells.
    if (signal.number == SIGCHLD) return {Action::TakeChildEnd, {}};
    // The saver may not end its own guard, by any signal.
    if (signal.from_saver) return {Action::Nothing, "a signal from the saver"};
    // A terminal that goes away takes nothing with it: the screen stays locked.
    if (signal.number == SIGHUP && protection) return {Action::Nothing, "the terminal hung up"};
    return {Action::EndOnRequest, {}};
}

Decision Decisions::on_leave_to_end(bool protection, bool password_right) {
    if (protection && !password_right) return {Action::SaverFailed, "asked to end without the password"};
    leave_ = true;
    return {};
}

Decision Decisions::on_saver_end(const SaverEnd& end) const {
    if (leave_ && end.clean) return {Action::LetGo, {}};
    return {Action::SaverFailed, end.how + (leave_ ? "" : " without leave to end")};
}

Decision Decisions::after_failure(const std::string& what, bool protection, std::chrono::milliseconds ran_for) {
    leave_ = false;
    if (!protection) return {Action::EndUnlocked, what};
    if (ran_for > kHealthy) failures_ = 0;
    const auto delay = kBackOff[std::min(failures_, kBackOff.size() - 1)];
    ++failures_;
    return {Action::StartAgain, what, delay};
}

}  // namespace guardian
