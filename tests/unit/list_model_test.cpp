/*
 * Exercises ListModel without a window or a screen. The tests build a list from literals, drive it
 * by index, key or typed letter, and then compare its selection, its top row or its texts. The
 * page size matters for scrolling: set_page fixes how many rows show, and the top row follows from
 * that and from the selection. Checks later in a test build on the state that the earlier ones
 * left, so their order counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user/controls/list_model.h"

namespace plat::controls {
namespace {

using Key = ListModel::Key;

ListModel list_of(std::initializer_list<const char*> texts, bool sorted = false) {
    ListModel m(sorted);
    for (const char* t : texts) m.add(t);
    return m;
}

std::vector<std::string> texts(const ListModel& m) {
    std::vector<std::string> out;
    for (int i = 0; i < m.count(); ++i) out.push_back(m.item(i).text);
    return out;
}

TEST(ListModel, SortedListsOrderByLetterCaseIgnored) {
    const ListModel m = list_of({"Liberation Serif", "DejaVu Sans", "\xC4rger", "arial", "Bitstream", "Arial"}, true);
    // Ä (0xC4) sorts after the ASCII letters, as on the desktop; equals keep their order.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"arial", "Arial", "Bitstream", "DejaVu Sans", "Liberation Serif",
                                                  "\xC4rger"}));
    // Unsorted, the list keeps the order of adding. It has two items, so index 5 lies past the end
    // and insert refuses it.
    ListModel plain = list_of({"b", "a"});
    EXPECT_EQ(texts(plain), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(plain.insert(5, "x"), ListModel::kNone);
}

TEST(ListModel, SelectionAndTopFollowTheirItems) {
    ListModel m = list_of({"a", "b", "c", "d", "e"});
    m.set_page(2);
    // With two rows showing, item 3 on the last row puts the top at 3 - 2 + 1 = 2.
    m.select(3);
    EXPECT_EQ(m.top(), 2) << "scrolled so that d shows on the last row";
    m.insert(0, "first");
    EXPECT_EQ(m.selection(), 4);
    EXPECT_EQ(m.item(m.selection()).text, "d");
    EXPECT_EQ(m.top(), 3);
    m.remove(4);
    EXPECT_EQ(m.selection(), ListModel::kNone);
    // Four items are left, so a full last page of two starts at 4 - 2 = 2 and the top is pulled
    // back from 3.
    m.remove(0);
    EXPECT_EQ(m.top(), 2) << "no further than a full last page";
    EXPECT_FALSE(m.select(9));
    m.clear();
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.top(), 0);
}

TEST(ListModel, KeysMoveTheSelectionWithinTheList) {
    struct Case {
        int from;
        Key key;
        int to;
        int top;
    };
    // Ten items, four rows: a page moves three, keeping one row of context.
    for (const Case& c : {Case{ListModel::kNone, Key::Down, 0, 0}, Case{ListModel::kNone, Key::End, 9, 6},
                          Case{0, Key::Up, 0, 0}, Case{0, Key::Down, 1, 0}, Case{2, Key::PageDown, 5, 2},
                          Case{8, Key::PageDown, 9, 6}, Case{5, Key::PageUp, 2, 2}, Case{1, Key::PageUp, 0, 0},
                          Case{9, Key::Home, 0, 0}, Case{3, Key::Down, 4, 1}}) {
        ListModel m = list_of({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
        m.set_page(4);
        m.select(c.from);
        // Puts the starting item on the last row. From 8 the top is 5; a page down would reach 11,
        // stops at 9, and the top becomes 9 - 3 = 6.
        m.set_top(c.from >= 4 ? c.from - 3 : 0);
        m.key(c.key);
        EXPECT_EQ(m.selection(), c.to) << "from " << c.from;
        EXPECT_EQ(m.top(), c.top) << "from " << c.from;
    }
    ListModel empty;
    EXPECT_FALSE(empty.key(Key::Down));
}

TEST(ListModel, TypedLettersAndPrefixesFindItems) {
    ListModel m = list_of({"Arial", "Courier", "Cantarell", "DejaVu", "cursive"});
    // The items with c are 1, 2 and 4. The search starts after the selection, so repeating the
    // letter steps through them and then wraps.
    EXPECT_TRUE(m.type('c'));
    EXPECT_EQ(m.selection(), 1);
    m.type('C');
    EXPECT_EQ(m.selection(), 2);
    m.type('c');
    EXPECT_EQ(m.selection(), 4);
    m.type('c');
    EXPECT_EQ(m.selection(), 1) << "round again";
    EXPECT_FALSE(m.type('z'));
    EXPECT_EQ(m.selection(), 1);

    EXPECT_EQ(m.find("dej", -1, false), 3);
    EXPECT_EQ(m.find("CA", -1, false), 2);
    EXPECT_EQ(m.find("c", 4, false), 1) << "wraps after the last";
    EXPECT_EQ(m.find("Cour", -1, true), ListModel::kNone);
    EXPECT_EQ(m.find("courier", -1, true), 1);
    EXPECT_EQ(m.find("", -1, false), 0);
}

}  // namespace
}  // namespace plat::controls
