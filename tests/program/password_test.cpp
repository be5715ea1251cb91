// The password scramble, byte for byte, and the case rules it relies on.
#include <gtest/gtest.h>

#include <string>

#include "password/password.h"

namespace {

std::string scrambled(std::string text) {
    text.resize(PASSWORD_BUFFER_SIZE, '\0');
    ScramblePassword(text.data());
    return std::string(text.c_str());
}

TEST(Scramble, GivesTheSharedFormByteForByte) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"", ""},
        {"ABC", "\x6B\x69\x43"},  // the worked example
        {"abc", "\x6B\x69\x43"},  // upper-cased first
        {"Z", "\x70"},            // one pass; its first step (5B '[') is skipped
        {"AB", "\x41\x2A"},       // pass 2's step to 00 is skipped
        // Twenty characters, positions up to 19 (from the rules worked through by hand).
        {"Kennwort-20-Zeichen!", "\x51\x30\x2B\x40\x73\x6D\x41\x3A\x2D\x32\x30\x2D\x38\x50\x65\x60\x48\x45\x4E\x50"},
        // ä ö ü have capitals; š and ÿ have none in the platform's ANSI set.
        {"\xE4\xF6\xFC\x9A\xFF", "\xEE\x76\x4A\xAF\xD1"},
    };
    for (const Case& c : cases) EXPECT_EQ(scrambled(c.typed), c.stored) << c.typed;
}

TEST(Scramble, KeepsTheLengthAndNeverMakesARefusedCharacter) {
    const auto refused = [](unsigned char r) {
        return r <= 0x20 || r == '=' || r == '[' || r == ']' || (r >= 0x7F && r <= 0x90) || (r >= 0x93 && r <= 0x9F);
    };
    for (unsigned seed = 1; seed < 400; ++seed) {
        std::string text;
        for (unsigned i = 0; i < seed % 21; ++i) text += static_cast<char>(0x21 + (seed * 7 + i * 13) % 0xDE);
        const std::string out = scrambled(text);
        ASSERT_EQ(out.size(), text.size()) << seed;
        for (char ch : out) EXPECT_FALSE(refused(static_cast<unsigned char>(ch))) << seed;
    }
}

TEST(Scramble, MixCharSkipsAStepWhoseResultIsRefused) {
    struct Case {
        unsigned char c;
        WORD value;
        unsigned char after;
    };
    const Case cases[] = {
        {0x41, 0x03, 0x42}, {0x5A, 0x01, 0x5A} /* '[' */, {0x41, 0x41, 0x41} /* 00 */, {0x41, 0x141, 0x41} /* low 8 bits */,
        {0x90, 0x01, 0x91}, {0x90, 0x03, 0x90} /* 93 */, {0x20, 0x80, 0xA0},
    };
    for (const Case& c : cases) {
        unsigned char ch = c.c;
        MixChar(&ch, c.value);
        EXPECT_EQ(ch, c.after) << std::hex << int(c.c) << " ^ " << c.value;
    }
}

TEST(Scramble, MatchesIgnoreTheCaseOfTheAnsiLettersOnly) {
    char text[] = "abc\xE0\xFE\xF7\xFF\x9A\x9C\x9E";
    AnsiUpper(text);
    EXPECT_STREQ(text, "ABC\xC0\xDE\xF7\xFF\x9A\x9C\x9E");
    EXPECT_EQ(lstrcmpi("Stra\xDF" "e \xE4", "STRA\xDF" "E \xC4"), 0);
    EXPECT_NE(lstrcmpi("\x9A", "\x8A"), 0) << "\xC5\xA1 and \xC5\xA0 are told apart, as peers do";
    EXPECT_EQ(scrambled("Geheim\xE4"), scrambled("GEHEIM\xC4"));
}

TEST(Scramble, ClearsABufferThatHeldAPassword) {
    char buffer[PASSWORD_BUFFER_SIZE] = "geheim";
    ClearPasswordText(buffer, sizeof buffer);
    for (char c : buffer) EXPECT_EQ(c, 0);
}

}  // namespace
