#include "input_forward.h"

#include <algorithm>

namespace guardian {

using plat::guard::Kind;
using plat::guard::Message;

bool InputForward::spend(std::chrono::steady_clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - filled_).count();
    tokens_ = std::min(kBurst, tokens_ + seconds * kPerSecond);
    filled_ = now;
    if (tokens_ < 1 || queued_ == static_cast<int>(std::size(queue_))) return false;
    tokens_ -= 1;
    return true;
}

void InputForward::take(const XEvent& e, std::chrono::steady_clock::time_point now) {
    switch (e.type) {
    case MotionNotify:
        motion_ = Message{.kind = Kind::MovePointer, .x = e.xmotion.x_root, .y = e.xmotion.y_root};
        return;
    case KeyPress:
    case KeyRelease:
        if (!spend(now)) return;
        queue_[queued_++] = {.kind = e.type == KeyPress ? Kind::PressKey : Kind::ReleaseKey,
                             .code = e.xkey.keycode,
                             .state = e.xkey.state & 0xFFFF};
        return;
    case ButtonPress:
    case ButtonRelease:
        if (!spend(now)) return;
        // The button's place comes with it: the pointer's last motion is no longer needed.
        motion_.reset();
        queue_[queued_++] = {.kind = e.type == ButtonPress ? Kind::PressButton : Kind::ReleaseButton,
                             .code = e.xbutton.button,
                             .state = e.xbutton.state & 0xFFFF,
                             .x = e.xbutton.x_root,
                             .y = e.xbutton.y_root};
        return;
    default:
        return;
    }
}

void InputForward::flush(int channel) {
    // A full channel (a saver that does not read) loses what does not fit: the heartbeat
    // tells whether the saver lives.
    for (int i = 0; i < queued_; ++i) plat::guard::send_message(channel, queue_[i]);
    queued_ = 0;
    if (motion_) plat::guard::send_message(channel, *motion_);
    motion_.reset();
}

void InputForward::reset() {
    queued_ = 0;
    motion_.reset();
}

}  // namespace guardian
