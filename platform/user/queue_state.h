// The queue's part of the platform state: posted messages, timers, input, the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "backend/backend.h"
#include "kernel/state_part.h"
#include "win.h"

namespace plat {

// The platform's one pointer shape, shown until a program asks for none.
constexpr HCURSOR kArrowCursor = 1;

struct Timer {
    HWND window = 0;
    UINT id = 0;
    UINT interval = 0;
    std::uint64_t due = 0;
    FARPROC callback = nullptr;
};

struct LastClick {
    HWND window = 0;
    UINT message = 0;
    std::uint64_t time = 0;
    int x = 0;
    int y = 0;
};

struct QueueState {
    std::deque<MSG> posted;
    std::optional<int> quit_code;
    std::vector<Timer> timers;
    std::deque<InputEvent> input;
    bool synthetic_move = false;
    LastClick last_click;
    int pointer_x = 0;
    int pointer_y = 0;
    int cursor_count = 0;  // ShowCursor's display count: the pointer shows while >= 0
    HCURSOR cursor = kArrowCursor;
    std::vector<HOOKPROC> msg_filters;  // the filter chain, newest first
    std::array<bool, 256> keys_down{};  // by virtual-key code, as the queue has taken them
    HWND char_target = 0;               // the window the last key press went to
};

// The running platform's message queue part.
inline QueueState& queue_state() { return current_part<QueueState>("queue"); }

}  // namespace plat
