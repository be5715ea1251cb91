// The private channel between the guardian, which holds the screen and the input, and the
// saver it runs: fixed-size packets on a socket pair (SOCK_SEQPACKET), parsed strictly on
// both sides. Nothing that does not parse is acted on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace plat::guard {

constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kPacketSize = 20;
using Packet = std::array<std::uint8_t, kPacketSize>;

enum class Kind : std::uint8_t {
    // From the guardian: the input its grabs deliver, and the request to end.
    PressKey = 1,     // code: the X key code (8-255); state: the modifier state
    ReleaseKey = 2,
    PressButton = 3,  // code: the X button (1-255); state: the modifier state; x, y: on the cover
    ReleaseButton = 4,
    MovePointer = 5,       // x, y: the pointer on the cover
    End = 6,          // the guardian is being ended: the saver ends without leave to open
    KeyboardElsewhere = 7,  // code 1: another program holds the keyboard, no password can be
                            // typed; code 0: the guardian holds it again
    // From the saver.
    Heartbeat = 16,   // alive and taking input; at least once a second
    Captured = 17,    // the desktop's picture has been read: the guardian may let it go
    MayEnd = 18,      // the saver's own rules let it close; its clean exit follows
};

struct Message {
    Kind kind = Kind::Heartbeat;
    std::uint32_t code = 0;
    std::uint32_t state = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Message&, const Message&) = default;
};

Packet encode(const Message& message);

// A packet of the kinds each side may send, with every field in its range and the unused
// ones zero; nothing for any other bytes.
std::optional<Message> parse_from_guardian(std::span<const std::uint8_t> bytes);
std::optional<Message> parse_from_saver(std::span<const std::uint8_t> bytes);

// What one read of the channel gave.
enum class Received { Message, Nothing, Closed, Malformed };

// Sends without waiting; false when the packet could not go (the peer gone, its queue full).
bool send_message(int fd, const Message& message);
// Reads one packet without waiting and parses it as the peer's side sends them.
Received receive_from_saver(int fd, Message& out);
Received receive_from_guardian(int fd, Message& out);

}  // namespace plat::guard
