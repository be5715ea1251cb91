// The C run-time's generator and clock as the program sees them: the generator of the era's
// run-time library, and the backend's clock rather than the host's.
#include <ctime>

#include "kernel/kernel_state.h"

namespace crt {

void srand(unsigned seed) { plat::kernel().rand_state = seed; }

int rand() {
    std::uint32_t& s = plat::kernel().rand_state;
    s = s * 214013u + 2531011u;
    return static_cast<int>((s >> 16) & 0x7FFF);
}

time_t time(time_t* out) {
    const time_t now = plat::running_backend().calendar_seconds();
    if (out) *out = now;
    return now;
}

tm* localtime(const time_t* when) {
    if (!when) return nullptr;
    const std::time_t t = static_cast<std::time_t>(*when);
    std::tm host{};
    if (!localtime_r(&t, &host)) return nullptr;
    tm& out = plat::kernel().local_time;
    out = {host.tm_sec, host.tm_min, host.tm_hour, host.tm_mday, host.tm_mon,
           host.tm_year, host.tm_wday, host.tm_yday, host.tm_isdst};
    return &out;
}

}  // namespace crt
