// The guard's decisions, apart from the server, the processes and the files they are about:
// what happened goes in, what the guard is to do comes out. Nothing here reads, waits or
// draws, so that every rule of the guard can be read in one place and tested as a table.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace guardian {

enum class Action {
    Nothing,        // go on as before
    TakeChildEnd,   // look how the saver ended
    EndOnRequest,   // end the saver, let the screen go, exit 0
    LetGo,          // the saver was allowed to end and ended cleanly: let the screen go, exit 0
    SaverFailed,    // a fault of the saver: see after_failure
    EndUnlocked,    // a fault with protection off: the saver ends, exit 1
    StartAgain,     // a fault with protection on: the screen stays covered, a new saver in `delay`
};

struct Decision {
    Action action = Action::Nothing;
    std::string why;  // for the log, where the action is a fault or an ignored signal
    std::chrono::milliseconds delay{0};
    friend bool operator==(const Decision&, const Decision&) = default;
};

// A signal, as the guardian's signal file reports it.
struct SignalEvent {
    int number = 0;
    bool from_saver = false;  // sent by the saver's process or its process group
};

// How the saver's process ended.
struct SaverEnd {
    bool clean = false;  // exit code 0
    std::string how;
};

class Decisions {
public:
    // protection: the switch as it is read now.
    Decision on_signal(const SignalEvent& signal, bool protection) const;
    // The saver asks to end. protection and password_right are read and checked at this
    // moment, by the guardian itself; the leave holds only for the present saver.
    Decision on_leave_to_end(bool protection, bool password_right);
    Decision on_saver_end(const SaverEnd& end) const;
    // The saver failed (what, in words); ran_for: how long it had run. The back-off grows
    // with every fault of savers that did not run long.
    Decision after_failure(const std::string& what, bool protection, std::chrono::milliseconds ran_for);
    // A new saver starts: it has no leave yet.
    void saver_started() { leave_ = false; }
    bool has_leave() const { return leave_; }

private:
    bool leave_ = false;
    std::size_t failures_ = 0;  // faults in a row
};

}  // namespace guardian
