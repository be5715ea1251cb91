// What the tests' desktop shows on the output of the name: a picture in which neighbouring
// pixels differ, and each output's its own, so that any shift, loss or mix-up of outputs
// shows.
#pragma once

#include <string>

#include "x_client.h"

inline display_test::Picture desktop_picture(int width, int height, const std::string& output) {
    std::uint32_t mask = 0;
    for (const char c : output) mask = (mask * 31 + static_cast<unsigned char>(c)) & 0xFFFFFF;
    display_test::Picture p = display_test::test_pattern(width, height);
    for (std::uint32_t& px : p.pixels) px ^= mask;
    return p;
}
