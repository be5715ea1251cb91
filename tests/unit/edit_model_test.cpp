/*
 * Drives the edit box's text model directly, without a window. The key tests feed lists of
 * keystrokes through press() to a new model and compare text, caret and selection. The others call
 * the model for what keys alone do not reach: the length limit, the fit check of a password box,
 * clamped selections and double-click words. The last test checks position_at, which turns a
 * click's x into a caret position using a width function given by the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user/controls/edit_model.h"

namespace plat::controls {
namespace {

using Move = EditModel::Move;

// A keystroke as the edit box gets it.
struct Key {
    // Only Type reads text, and only the arrows, Home and End read shift; the other kinds ignore
    // both.
    enum Kind { Type, Back, Delete, Left, Right, Home, End } kind;
    bool shift = false;
    std::string text{};
};

// What insert returns is dropped here, so a refused character shows only as unchanged text.
void press(EditModel& e, const Key& k) {
    switch (k.kind) {
    case Key::Type: e.insert(k.text); break;
    case Key::Back: e.erase_back(); break;
    case Key::Delete: e.erase_forward(); break;
    case Key::Left: e.move(Move::Left, k.shift); break;
    case Key::Right: e.move(Move::Right, k.shift); break;
    case Key::Home: e.move(Move::Home, k.shift); break;
    case Key::End: e.move(Move::End, k.shift); break;
    }
}

Key type(std::string t) { return {Key::Type, false, std::move(t)}; }

// The anchor is the end of the selection that stays put while shift moves the caret; equal values
// mean nothing is selected.
struct KeyCase {
    const char* name;
    std::vector<Key> keys;
    std::string text;
    std::size_t caret;
    std::size_t anchor;
};

TEST(EditModel, KeysChangeTextCaretAndSelection) {
    const std::vector<KeyCase> cases = {
        {"typing appends", {type("ab"), type("c")}, "abc", 3, 3},
        {"typing at the caret", {type("ac"), {Key::Left}, type("b")}, "abc", 2, 2},
        {"backspace at the start does nothing", {type("ab"), {Key::Home}, {Key::Back}}, "ab", 0, 0},
        {"delete at the end does nothing", {type("ab"), {Key::Delete}}, "ab", 2, 2},
        {"delete takes the next character", {type("abc"), {Key::Home}, {Key::Delete}}, "bc", 0, 0},
        {"shift+left selects backwards", {type("abcd"), {Key::Left, true}, {Key::Left, true}}, "abcd", 2, 4},
        {"shift+home selects to the start", {type("abcd"), {Key::Left}, {Key::Home, true}}, "abcd", 0, 3},
        {"typing replaces the selection", {type("abcd"), {Key::Left, true}, {Key::Left, true}, type("X")}, "abX", 3, 3},
        {"backspace removes the selection only", {type("abcd"), {Key::Home}, {Key::Right, true}, {Key::Back}}, "bcd", 0, 0},
        {"delete removes the selection only", {type("abcd"), {Key::End, true}, {Key::Home, true}, {Key::Delete}}, "", 0, 0},
        {"an arrow without shift lands on the selection's edge",
         {type("abcd"), {Key::Left, true}, {Key::Left, true}, {Key::Right}}, "abcd", 4, 4},
        {"left without shift to the selection's start", {type("abcd"), {Key::Home, true}, {Key::Right, true}, {Key::Left}}, "abcd", 1, 1},
        {"arrows stop at the ends", {type("ab"), {Key::Right}, {Key::Home}, {Key::Left}}, "ab", 0, 0},
    };
    for (const KeyCase& c : cases) {
        EditModel e;
        for (const Key& k : c.keys) press(e, k);
        EXPECT_EQ(e.text(), c.text) << c.name;
        EXPECT_EQ(e.caret(), c.caret) << c.name;
        // The model is asked only for the ordered ends, so a caret at 2 with its anchor at 4 is
        // seen as the selection 2 to 4.
        EXPECT_EQ(e.selection_begin(), std::min(c.caret, c.anchor)) << c.name;
        EXPECT_EQ(e.selection_end(), std::max(c.caret, c.anchor)) << c.name;
    }
}

TEST(EditModel, TheLimitRefusesWhatWouldPassIt) {
    EditModel e;
    e.set_limit(3);
    EXPECT_TRUE(e.insert("abc"));
    EXPECT_FALSE(e.insert("d"));
    EXPECT_EQ(e.text(), "abc");
    // Replacing a selection counts what stays: one for one fits, two for one does not.
    e.select(1, 2);
    // Two characters stay beside the selected one, so XY would make 4 where 3 are allowed, and X
    // makes exactly 3.
    EXPECT_FALSE(e.insert("XY"));
    EXPECT_TRUE(e.insert("X"));
    EXPECT_EQ(e.text(), "aXc");
    // Setting the text is not typing: the limit does not cut it.
    e.set_text("abcdef");
    EXPECT_EQ(e.text(), "abcdef");
    EXPECT_EQ(e.caret(), 0u);
    EXPECT_FALSE(e.insert("x"));
    // 0 means the largest limit.
    e.set_limit(0);
    EXPECT_EQ(e.limit(), EditModel::kMaxLimit);
    EXPECT_TRUE(e.insert("x"));
}

TEST(EditModel, PasswordsShowOneMaskPerCharacterAndFitByTheMask) {
    EditModel e(true);
    std::vector<std::string> asked;
    // A box four masks wide.
    e.set_fits([&](std::string_view shown) {
        asked.emplace_back(shown);
        return shown.size() <= 4;
    });
    // The fifth character would need five masks in a box for four, so i is refused, and m after it
    // for the same reason.
    for (const char* c : {"g", "e", "h", "e", "i", "m"}) e.insert(c);
    EXPECT_EQ(e.text(), "gehe");
    EXPECT_EQ(e.shown(), "****");
    for (const std::string& s : asked) EXPECT_EQ(s.find_first_not_of('*'), std::string::npos) << "measured the text";
}

TEST(EditModel, SelectClampsAndMinusOneDropsTheSelection) {
    EditModel e;
    e.set_text("abc");
    e.select(1, 99);
    EXPECT_EQ(e.selection_begin(), 1u);
    EXPECT_EQ(e.selection_end(), 3u);
    // Cast to size_t, -1 is the largest value. It drops the selection and leaves the caret at 3,
    // where it stood.
    e.select(static_cast<std::size_t>(-1), 0);
    EXPECT_FALSE(e.has_selection());
    EXPECT_EQ(e.caret(), 3u);
    e.select_all();
    EXPECT_EQ(e.selection_begin(), 0u);
    EXPECT_EQ(e.caret(), 3u);
}

TEST(EditModel, ADoubleClickSelectsTheWordOrTheSpacesThere) {
    struct Case {
        const char* text;
        std::size_t at;
        std::size_t begin, end;
    };
    // In "ab  cd" the runs are 0 to 2, 2 to 4 and 4 to 6. A position on a border takes the run
    // that begins there, one past the end takes the last run, and a full stop belongs to its word.
    const Case cases[] = {
        {"12", 0, 0, 2},          {"12", 2, 0, 2},  // at its end: still the word
        {"ab  cd", 1, 0, 2},      {"ab  cd", 2, 0, 2}, {"ab  cd", 3, 2, 4}, {"ab  cd", 4, 4, 6},
        {"ab  cd", 99, 4, 6},     {"", 0, 0, 0},    {"x.y z", 1, 0, 3},
    };
    for (const Case& c : cases) {
        EditModel e;
        e.set_text(c.text);
        e.select_word(c.at);
        EXPECT_EQ(e.selection_begin(), c.begin) << c.text << " at " << c.at;
        EXPECT_EQ(e.selection_end(), c.end) << c.text << " at " << c.at;
    }
    // A password box shows no words: the whole text.
    EditModel secret(true);
    secret.set_text("ab cd");
    secret.select_word(1);
    EXPECT_EQ(secret.selection_begin(), 0u);
    EXPECT_EQ(secret.selection_end(), 5u);
}

TEST(EditModel, ClicksFindTheNearestCaretPosition) {
    // Only a W measured alone is 10 wide; "aW" in one piece would give 8, so the edges below come
    // from measuring character by character.
    const auto width = [](std::string_view s) { return static_cast<int>(s.size()) * (s == "W" ? 10 : 4); };
    // Edges at 0, 4, 14, 18.
    EXPECT_EQ(position_at("aWa", -5, width), 0u);
    EXPECT_EQ(position_at("aWa", 1, width), 0u);
    EXPECT_EQ(position_at("aWa", 3, width), 1u);
    // The W runs from 4 to 14 with its middle at 9, so 10 is nearer to its right edge.
    EXPECT_EQ(position_at("aWa", 10, width), 2u);
    EXPECT_EQ(position_at("aWa", 100, width), 3u);
    EXPECT_EQ(position_at("", 7, width), 0u);
}

}  // namespace
}  // namespace plat::controls
