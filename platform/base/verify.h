// Checks of what must hold whatever the input: a broken one is a fault of the platform, told
// with its place and stopped at once, in every build (not only with NDEBUG unset).
#pragma once

#include <cstdio>
#include <cstdlib>

namespace plat {

[[noreturn]] inline void verify_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "platform: %s:%d: %s does not hold\n", file, line, condition);
    std::abort();
}

}  // namespace plat

#define PLAT_VERIFY(condition) \
    ((condition) ? static_cast<void>(0) : ::plat::verify_failed(#condition, __FILE__, __LINE__))
