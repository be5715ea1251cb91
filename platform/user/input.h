// Raw input from the backend turned into the messages of the era.
#pragma once

#include "win.h"

namespace plat {

// The next input message, if input has arrived; false when there is none.
bool take_input_message(MSG& msg);
// Negative while the key is held, as the queue has taken the input so far.
SHORT key_state(int vk);
// Whether the backend has input the queue has not taken yet.
bool input_waiting();

}  // namespace plat
