// A stand-in for the saver's program, which the display tests put beside a copy of the
// guardian: it speaks the channel as the saver does, and does one thing the guardian must
// answer, chosen by OLVENAR_STAND_IN:
//   unread TEXT  waits until the guardian has sent it input, leaves that input unread, asks
//                to end with TEXT as the typed password and exits at once;
//   untyped      the same, with the leave that carries no text;
//   signals      sends the guardian SIGTERM, SIGINT, SIGQUIT and SIGHUP, then beats on;
//   ask TEXT     (as the Wayland saver, which the supervisor sends no input) asks to end at
//                once with TEXT as the typed password, "ask" alone with no text, and exits 0
//                when it is told to end.
// With OLVENAR_STAND_IN_STEPS naming a folder, it makes the file "ready" there once the input
// has come, and asks to end only once the test has made "go" (the test holds the guardian
// meanwhile, so that the end comes before the guardian has read the leave).
// Started again after a fault (OLVENAR_GUARDIAN_AGAIN), it beats until it is told to end.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "channel/guard_channel.h"

namespace {

using namespace std::chrono_literals;
namespace guard = plat::guard;

void beat(int channel) { guard::send_message(channel, {.kind = guard::Kind::Heartbeat}); }

// Beats until the guardian says to end (or for a minute, should nobody ever say it).
int beat_until_ended(int channel, bool read_input) {
    for (int i = 0; i < 300; ++i) {
        beat(channel);
        guard::Message m;
        while (read_input && guard::receive_from_guardian(channel, m) == guard::Received::Message)
            if (m.kind == guard::Kind::End) return 0;
        std::this_thread::sleep_for(200ms);
    }
    return 3;
}

// Whether the guardian's packets waiting unread come to `bytes`, within 20 s.
bool input_waiting(int channel, int bytes) {
    for (int i = 0; i < 100; ++i) {
        int queued = 0;
        if (::ioctl(channel, FIONREAD, &queued) == 0 && queued >= bytes) return true;
        beat(channel);
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

// Tells the test that the input has come, and waits for its word to go on, within 20 s.
bool step_with_the_test(int channel) {
    const char* steps = std::getenv("OLVENAR_STAND_IN_STEPS");
    if (!steps) return true;
    const std::filesystem::path dir(steps);
    std::ofstream(dir / "ready").put('1');
    for (int i = 0; i < 400; ++i) {
        if (std::filesystem::exists(dir / "go")) return true;
        if (i % 4 == 0) beat(channel);
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

}  // namespace

int main() {
    const char* options = std::getenv("OLVENAR_GUARDIAN");
    const char* asked = std::getenv("OLVENAR_STAND_IN");
    if (!options || !asked) return 2;
    const int channel = std::atoi(options);
    const std::string_view mode(asked);
    if (std::getenv("OLVENAR_GUARDIAN_AGAIN")) return beat_until_ended(channel, true);
    beat(channel);
    if (mode == "signals") {
        for (const int s : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) ::kill(::getppid(), s);
        return beat_until_ended(channel, true);
    }
    if (mode == "ask" || mode.starts_with("ask ")) {
        guard::Message leave = mode == "ask" ? guard::Message{.kind = guard::Kind::MayEnd} : guard::may_end_typed(mode.substr(4));
        guard::send_message(channel, leave);
        return beat_until_ended(channel, true);
    }
    // Ten packets of input: keys pressed and released.
    if (!input_waiting(channel, 10 * static_cast<int>(guard::kPacketSize)) || !step_with_the_test(channel)) return 4;
    if (mode.starts_with("unread ")) guard::send_message(channel, guard::may_end_typed(mode.substr(7)));
    else guard::send_message(channel, {.kind = guard::Kind::MayEnd});
    // Gone with the input unread, as a saver whose last dialog has closed.
    ::_exit(0);
}
