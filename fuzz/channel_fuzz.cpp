// The guardian's channel fed random bytes, as a broken or hostile saver could send them: a
// packet is taken only when it is one the sender may send, and then it is exactly the bytes
// it came from; through a real socket anything else reads as malformed, never as a message.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "channel/guard_channel.h"

namespace {

using plat::guard::Kind;

void check_round_trip(const std::uint8_t* data, std::size_t size, const std::optional<plat::guard::Message>& m) {
    if (!m) return;
    const plat::guard::Packet p = plat::guard::encode(*m);
    if (size != p.size() || std::memcmp(p.data(), data, size) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span bytes(data, size);
    const auto from_saver = plat::guard::parse_from_saver(bytes);
    check_round_trip(data, size, from_saver);
    if (from_saver && from_saver->kind != Kind::Heartbeat && from_saver->kind != Kind::Captured &&
        from_saver->kind != Kind::MayEnd && from_saver->kind != Kind::MayEndTyped)
        std::abort();
    // A typed text is never longer than a password box takes, and has no zero in it.
    if (from_saver && plat::guard::typed_text(*from_saver).find('\0') != std::string_view::npos) std::abort();
    check_round_trip(data, size, plat::guard::parse_from_guardian(bytes));

    if (size == 0 || size > 4096) return 0;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) return 0;
    if (::send(ends[1], data, size, 0) == static_cast<ssize_t>(size)) {
        plat::guard::Message got;
        const plat::guard::Received r = plat::guard::receive_from_saver(ends[0], got);
        if (r == plat::guard::Received::Message && (!from_saver || !(got == *from_saver))) std::abort();
        if (r != plat::guard::Received::Message && from_saver) std::abort();
        if (r == plat::guard::Received::Nothing || r == plat::guard::Received::Closed) std::abort();
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return 0;
}
