// The guardian's channel: what each side accepts, and what a read of the socket gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "channel/guard_beat.h"
#include "channel/guard_channel.h"
#include "channel/typed_password.h"

namespace {

using plat::guard::Kind;
using plat::guard::Message;
using plat::guard::Received;

TEST(GuardChannel, EachSideTakesWhatTheOtherSendsAndNothingElse) {
    const Message from_guardian[] = {
        {Kind::PressKey, 38, 0x2001, 0, 0},        {Kind::ReleaseKey, 255, 0, 0, 0},
        {Kind::PressButton, 1, 0x10, 799, 599},    {Kind::ReleaseButton, 255, 0, -32768, 32767},
        {Kind::MovePointer, 0, 0, 12, 34},         {Kind::End, 0, 0, 0, 0},
        {Kind::KeyboardElsewhere, 1, 0, 0, 0},     {Kind::KeyboardElsewhere, 0, 0, 0, 0},
    };
    for (const Message& m : from_guardian) {
        const auto p = plat::guard::encode(m);
        EXPECT_EQ(plat::guard::parse_from_guardian(p), m) << static_cast<int>(m.kind);
        EXPECT_FALSE(plat::guard::parse_from_saver(p)) << "the saver's side sends no " << static_cast<int>(m.kind);
    }
    for (const Kind k : {Kind::Heartbeat, Kind::Captured, Kind::MayEnd}) {
        const auto p = plat::guard::encode({k});
        EXPECT_EQ(plat::guard::parse_from_saver(p), Message{k});
        EXPECT_FALSE(plat::guard::parse_from_guardian(p));
    }
}

TEST(GuardChannel, AnythingOffTheFormatIsRefused) {
    const Message refused_from_guardian[] = {
        {Kind::PressKey, 7, 0, 0, 0},           // no key code below 8
        {Kind::PressKey, 256, 0, 0, 0},         // nor above 255
        {Kind::PressKey, 38, 0x10000, 0, 0},    // the state is 16 bits
        {Kind::PressKey, 38, 0, 1, 0},          // a key has no place
        {Kind::PressButton, 0, 0, 0, 0},        // no button 0
        {Kind::PressButton, 1, 0, 40000, 0},    // off any screen
        {Kind::MovePointer, 1, 0, 0, 0},        // a motion has no code
        {Kind::End, 0, 0, 0, 1},                // the end has nothing more
        {Kind::KeyboardElsewhere, 2, 0, 0, 0},  // held elsewhere or not, nothing between
        {Kind::KeyboardElsewhere, 1, 1, 0, 0},  // and nothing more
        {static_cast<Kind>(99), 0, 0, 0, 0},    // no such kind
    };
    for (const Message& m : refused_from_guardian) EXPECT_FALSE(plat::guard::parse_from_guardian(plat::guard::encode(m)));
    EXPECT_FALSE(plat::guard::parse_from_saver(plat::guard::encode({Kind::Heartbeat, 1})));

    auto p = plat::guard::encode({Kind::Heartbeat});
    p[0] = plat::guard::kVersion + 1;
    EXPECT_FALSE(plat::guard::parse_from_saver(p)) << "another version";
    p = plat::guard::encode({Kind::Heartbeat});
    p[3] = 1;
    EXPECT_FALSE(plat::guard::parse_from_saver(p)) << "the reserved bytes";
    EXPECT_FALSE(plat::guard::parse_from_saver(std::span(p.data(), p.size() - 1))) << "a short packet";
}

TEST(GuardChannel, AReadGivesOnePacketAndTellsTheRest) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    Message got;
    EXPECT_EQ(plat::guard::receive_from_saver(ends[0], got), Received::Nothing);
    ASSERT_TRUE(plat::guard::send_message(ends[1], {Kind::MayEnd}));
    EXPECT_EQ(plat::guard::receive_from_saver(ends[0], got), Received::Message);
    EXPECT_EQ(got.kind, Kind::MayEnd);
    // A packet one byte longer, and a guardian's packet coming from the saver.
    char longer[plat::guard::kPacketSize + 1] = {plat::guard::kVersion, static_cast<char>(Kind::Heartbeat)};
    ASSERT_EQ(::send(ends[1], longer, sizeof longer, 0), static_cast<ssize_t>(sizeof longer));
    EXPECT_EQ(plat::guard::receive_from_saver(ends[0], got), Received::Malformed);
    ASSERT_TRUE(plat::guard::send_message(ends[1], {Kind::End}));
    EXPECT_EQ(plat::guard::receive_from_saver(ends[0], got), Received::Malformed);
    ::close(ends[1]);
    EXPECT_EQ(plat::guard::receive_from_saver(ends[0], got), Received::Closed);
    ::close(ends[0]);
}

// The leave to end with the typed text: the text as it was, at most 20 characters, and a
// packet of any other shape refused.
TEST(GuardChannel, TheLeaveToEndCarriesTheTypedText) {
    for (const std::string_view typed : {"", "geheim", "\xE4\xF6\xFC=[]", "12345678901234567890"}) {
        const Message m = plat::guard::may_end_typed(typed);
        const auto p = plat::guard::encode(m);
        EXPECT_EQ(p.size(), plat::guard::kTypedPacketSize);
        const auto got = plat::guard::parse_from_saver(p);
        ASSERT_TRUE(got) << typed;
        EXPECT_EQ(plat::guard::typed_text(*got), typed);
        EXPECT_FALSE(plat::guard::parse_from_guardian(p));
    }
    EXPECT_EQ(plat::guard::typed_text(plat::guard::may_end_typed("123456789012345678901")), "12345678901234567890");
    EXPECT_EQ(plat::guard::typed_text(plat::guard::may_end_typed(std::string_view("ab\0cd", 5))), "ab");
    EXPECT_EQ(plat::guard::typed_text({Kind::MayEnd}), "");

    const auto good = plat::guard::encode(plat::guard::may_end_typed("geheim"));
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    };
    for (const Case c : {Case{"a length past 20", 4, 21}, Case{"a length shorter than the text", 4, 5},
                         Case{"a length longer than the text", 4, 7}, Case{"a zero inside the text", 22, 0},
                         Case{"a byte past the text", 30, 'x'}, Case{"a state", 8, 1}}) {
        auto p = good;
        p[c.at] = c.value;
        EXPECT_FALSE(plat::guard::parse_from_saver(p)) << c.name;
    }
    EXPECT_FALSE(plat::guard::parse_from_saver(std::span(good.data(), plat::guard::kPacketSize))) << "without its text";
    auto longer = plat::guard::encode({Kind::MayEnd});
    longer.resize(plat::guard::kTypedPacketSize);
    EXPECT_FALSE(plat::guard::parse_from_saver(longer)) << "a leave without text, but as long as one with";
}

// A guarded saver's leave to end carries the password the program read last, cut as the
// password box cuts it; with none read, or once it has been dropped, the leave has no text.
TEST(TypedPassword, TheLeaveCarriesThePasswordReadLast) {
    plat::guard::TypedPassword typed;
    EXPECT_EQ(typed.leave(), Message{.kind = Kind::MayEnd}) << "none read";
    typed.keep("falsch");
    typed.keep("geheim");
    EXPECT_EQ(typed.leave(), plat::guard::may_end_typed("geheim")) << "the last one read";
    typed.keep("");
    EXPECT_EQ(typed.leave(), plat::guard::may_end_typed("")) << "an empty one is one read";
    typed.keep("123456789012345678901");
    EXPECT_EQ(plat::guard::typed_text(typed.leave()), "12345678901234567890");
    typed.forget();
    EXPECT_EQ(typed.leave(), Message{.kind = Kind::MayEnd}) << "dropped";
}

// A saver that ends with input of the guardian's unread: its last packets still reach the
// guardian, then the end. (The kernel reports the unread input as ECONNRESET first.)
TEST(GuardChannel, APeerThatEndedWithInputUnreadIsReadToTheEnd) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(plat::guard::send_message(ends[0], {Kind::PressKey, 38, 0, 0, 0}));
    ASSERT_TRUE(plat::guard::send_message(ends[1], {Kind::Heartbeat}));
    ASSERT_TRUE(plat::guard::send_message(ends[1], plat::guard::may_end_typed("geheim")));
    ::close(ends[1]);
    Message got;
    EXPECT_EQ(plat::guard::receive_from_saver(ends[0], got), Received::Message);
    EXPECT_EQ(got.kind, Kind::Heartbeat);
    EXPECT_EQ(plat::guard::receive_from_saver(ends[0], got), Received::Message);
    EXPECT_EQ(plat::guard::typed_text(got), "geheim");
    EXPECT_EQ(plat::guard::receive_from_saver(ends[0], got), Received::Closed);
    ::close(ends[0]);
}

// The guardian's page and the saver's mapping of the descriptor it was handed are one word.
TEST(GuardBeat, WhatTheSaverStampsTheGuardianReads) {
    auto guardian = plat::guard::BeatPage::create();
    ASSERT_TRUE(guardian);
    EXPECT_FALSE(guardian->last()) << "no stamp before the saver's first look";
    auto saver = plat::guard::BeatPage::open(::fcntl(guardian->fd(), F_DUPFD_CLOEXEC, 0));
    ASSERT_TRUE(saver);
    guardian->close_fd();
    EXPECT_EQ(guardian->fd(), -1);
    const auto when = std::chrono::steady_clock::now();
    saver->stamp(when);
    EXPECT_EQ(guardian->last(), when);
    saver->stamp(when + std::chrono::milliseconds(250));
    EXPECT_EQ(guardian->last(), when + std::chrono::milliseconds(250));
}

// Only a sealed page of the guardian's size is taken, and the descriptor is closed either way.
TEST(GuardBeat, AnythingButThePageIsRefused) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const int unsealed = ::memfd_create("unsealed", MFD_CLOEXEC);
    ASSERT_GE(unsealed, 0);
    ASSERT_EQ(::ftruncate(unsealed, 8), 0);
    const int larger = ::memfd_create("larger", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    ASSERT_GE(larger, 0);
    ASSERT_EQ(::ftruncate(larger, 4096), 0);
    ASSERT_EQ(::fcntl(larger, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW), 0);
    for (const int fd : {pipe_ends[0], unsealed, larger}) {
        EXPECT_FALSE(plat::guard::BeatPage::open(fd)) << fd;
        errno = 0;
        EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "left open: " << fd;
        EXPECT_EQ(errno, EBADF);
    }
    ::close(pipe_ends[1]);
    EXPECT_FALSE(plat::guard::BeatPage::open(-1));
}

}  // namespace
