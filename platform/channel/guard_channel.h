// The private channel between the guardian, which holds the screen and the input, and the
// saver it runs: packets of a fixed size for each kind on a socket pair (SOCK_SEQPACKET),
// parsed strictly on both sides. Nothing that does not parse is acted on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace plat::guard {

constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kPacketSize = 20;
// A password box takes 20 characters: the leave to end carries at most that many.
constexpr std::size_t kMaxTyped = 20;
// The leave to end with the typed text: the packet and then the text, zero past its end.
constexpr std::size_t kTypedPacketSize = kPacketSize + kMaxTyped;
using Packet = std::vector<std::uint8_t>;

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
    MayEnd = 18,      // the saver's own rules let it close with no password typed; its clean exit follows
    MayEndTyped = 19,  // the same after the password typed last: code, its length (0-20); typed, the text
};

struct Message {
    Kind kind = Kind::Heartbeat;
    std::uint32_t code = 0;
    std::uint32_t state = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::array<char, kMaxTyped> typed{};  // MayEndTyped alone; zero past its length
    friend bool operator==(const Message&, const Message&) = default;
};

// The leave to end with that text (cut to kMaxTyped characters, as the password box would).
Message may_end_typed(std::string_view typed);
// The typed text of a MayEndTyped; empty for every other kind.
std::string_view typed_text(const Message& message);
// Overwrites what a message or a buffer held (a typed password), in a way the compiler keeps.
void clear(Message& message);
void clear(std::span<std::uint8_t> bytes);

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
