#include "channel/guard_channel.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace plat::guard {
namespace {

// Pointer positions on any screen X can have.
constexpr std::int32_t kMaxCoordinate = 32767;
constexpr std::int32_t kMinCoordinate = -32768;
constexpr std::uint32_t kMaxState = 0xFFFF;  // X's modifier and button state is 16 bits

// Lowest byte first whatever the machine's own order: 0x0104 is written as 04 01 00 00.
void put32(Packet& p, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) p[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = 0;
    // Widened before the shift: a byte would otherwise become a signed int, and a high byte
    // shifted by 24 would reach its sign bit.
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

bool on_screen(std::int32_t v) { return v >= kMinCoordinate && v <= kMaxCoordinate; }

std::size_t size_of(Kind kind) { return kind == Kind::MayEndTyped ? kTypedPacketSize : kPacketSize; }

// The header and the raw fields, in a packet of its kind's size; the kind is checked by each
// side.
std::optional<Message> fields(std::span<const std::uint8_t> b) {
    if (b.size() < kPacketSize || b[0] != kVersion || b[2] != 0 || b[3] != 0) return std::nullopt;
    Message m{static_cast<Kind>(b[1]), get32(b, 4), get32(b, 8), static_cast<std::int32_t>(get32(b, 12)),
              static_cast<std::int32_t>(get32(b, 16))};
    if (b.size() != size_of(m.kind)) return std::nullopt;
    if (m.kind == Kind::MayEndTyped) std::copy_n(b.begin() + kPacketSize, kMaxTyped, m.typed.begin());
    return m;
}

// A text of its length with no zero in it, and only zeros after it.
bool typed_fits(const Message& m) {
    if (m.code > kMaxTyped || m.state != 0 || m.x != 0 || m.y != 0) return false;
    for (std::size_t i = 0; i < kMaxTyped; ++i)
        if ((m.typed[i] == 0) != (i >= m.code)) return false;
    return true;
}

bool empty_fields(const Message& m) {
    return m.code == 0 && m.state == 0 && m.x == 0 && m.y == 0 && m.typed == decltype(m.typed){};
}

Received receive(int fd, Message& out, std::optional<Message> (*parse)(std::span<const std::uint8_t>)) {
    // One byte more than the longest packet: a longer one shows as truncated.
    std::array<std::uint8_t, kTypedPacketSize + 1> buffer{};
    ssize_t n;
    bool reset = false;
    // A peer that ended with packets of ours unread makes the next read fail with
    // ECONNRESET once; what it sent before its end is still queued behind that, and the
    // end itself reads as 0.
    do n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    while (n < 0 && (errno == EINTR || (errno == ECONNRESET && !std::exchange(reset, true))));
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Received::Nothing : Received::Closed;
    if (n == 0) return Received::Closed;
    if (static_cast<std::size_t>(n) > kTypedPacketSize) return Received::Malformed;
    const auto message = parse(std::span(buffer.data(), static_cast<std::size_t>(n)));
    clear(buffer);
    if (!message) return Received::Malformed;
    out = *message;
    return Received::Message;
}

}  // namespace

Packet encode(const Message& m) {
    Packet p(size_of(m.kind));
    p[0] = kVersion;
    p[1] = static_cast<std::uint8_t>(m.kind);
    put32(p, 4, m.code);
    put32(p, 8, m.state);
    put32(p, 12, static_cast<std::uint32_t>(m.x));
    put32(p, 16, static_cast<std::uint32_t>(m.y));
    if (m.kind == Kind::MayEndTyped) std::copy(m.typed.begin(), m.typed.end(), p.begin() + kPacketSize);
    return p;
}

Message may_end_typed(std::string_view typed) {
    Message m{.kind = Kind::MayEndTyped};
    // A C string's text, as the password box gives it: up to its first zero.
    typed = typed.substr(0, std::min({typed.size(), kMaxTyped, typed.find('\0')}));
    std::copy(typed.begin(), typed.end(), m.typed.begin());
    m.code = static_cast<std::uint32_t>(typed.size());
    return m;
}

std::string_view typed_text(const Message& m) {
    if (m.kind != Kind::MayEndTyped || m.code > kMaxTyped) return {};
    return {m.typed.data(), m.code};
}

void clear(std::span<std::uint8_t> bytes) {
    volatile std::uint8_t* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

void clear(Message& m) {
    volatile char* p = m.typed.data();
    for (std::size_t i = 0; i < m.typed.size(); ++i) p[i] = 0;
    m = Message{};
}

std::optional<Message> parse_from_guardian(std::span<const std::uint8_t> bytes) {
    const auto m = fields(bytes);
    if (!m) return std::nullopt;
    switch (m->kind) {
    case Kind::PressKey:
    case Kind::ReleaseKey:
        if (m->code < 8 || m->code > 255 || m->state > kMaxState || m->x != 0 || m->y != 0) return std::nullopt;
        return m;
    case Kind::PressButton:
    case Kind::ReleaseButton:
        if (m->code < 1 || m->code > 255 || m->state > kMaxState || !on_screen(m->x) || !on_screen(m->y)) return std::nullopt;
        return m;
    case Kind::MovePointer:
        if (m->code != 0 || m->state != 0 || !on_screen(m->x) || !on_screen(m->y)) return std::nullopt;
        return m;
    case Kind::End:
        return empty_fields(*m) ? m : std::nullopt;
    case Kind::KeyboardElsewhere:
        return m->code <= 1 && m->state == 0 && m->x == 0 && m->y == 0 ? m : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<Message> parse_from_saver(std::span<const std::uint8_t> bytes) {
    const auto m = fields(bytes);
    if (!m) return std::nullopt;
    switch (m->kind) {
    case Kind::Heartbeat:
    case Kind::Captured:
    case Kind::MayEnd:
        return empty_fields(*m) ? m : std::nullopt;
    case Kind::MayEndTyped:
        return typed_fits(*m) ? m : std::nullopt;
    default:
        return std::nullopt;
    }
}

bool send_message(int fd, const Message& message) {
    Packet p = encode(message);
    ssize_t n;
    do n = ::send(fd, p.data(), p.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    clear(p);
    return n == static_cast<ssize_t>(p.size());
}

Received receive_from_saver(int fd, Message& out) { return receive(fd, out, parse_from_saver); }
Received receive_from_guardian(int fd, Message& out) { return receive(fd, out, parse_from_guardian); }

}  // namespace plat::guard
