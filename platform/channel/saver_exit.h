// The exit codes by which a saver tells the process that started it how it ended, beyond
// 0 (ended by its own rules, after MayEnd) and 1 (a fault: it is started again).
#pragma once

namespace plat::guard {

// The Wayland saver could not take the session lock: the compositor refused it (another
// locker holds it) or offers none. Starting it again would not help; it said why.
constexpr int kCannotLockExit = 3;

}  // namespace plat::guard
