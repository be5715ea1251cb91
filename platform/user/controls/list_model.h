// A list box's items, selection and scrolling, apart from any window: one selected item at
// most, a top item, a page of rows, and what the keys and typed letters do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::controls {

class ListModel {
public:
    static constexpr int kNone = -1;

    struct Item {
        std::string text;  // Windows-1252
        std::uintptr_t data = 0;
    };

    explicit ListModel(bool sorted = false) : sorted_(sorted) {}

    int count() const { return static_cast<int>(items_.size()); }
    const Item& item(int i) const { return items_[static_cast<std::size_t>(i)]; }
    bool valid(int i) const { return i >= 0 && i < count(); }
    int selection() const { return selection_; }
    int top() const { return top_; }
    int page() const { return page_; }

    // A sorted list puts the item in letter order, case ignored, after its equals; otherwise
    // at the end. Returns its index. The selection and the top follow the items they were on.
    int add(std::string_view text, std::uintptr_t data = 0);
    // At index, or at the end for -1; kNone when index lies beyond the end.
    int insert(int index, std::string_view text, std::uintptr_t data = 0);
    bool remove(int index);
    void clear();
    bool set_data(int index, std::uintptr_t data);

    // The first item from after `after` on, wrapping round, whose text starts with prefix
    // (exact: equals it), case ignored; kNone when there is none. after -1 searches from the top.
    int find(std::string_view prefix, int after, bool exact) const;

    // Selects the item (kNone: none) and scrolls it into view. False for an index out of range.
    bool select(int index);
    // How many rows show; the top stays where the last page would leave it.
    void set_page(int rows);
    void set_top(int index);

    enum class Key { Up, Down, PageUp, PageDown, Home, End };
    // Moves the selection as the key does; true when it changed.
    bool key(Key k);
    // A typed character selects the next item that starts with it, round and round.
    bool type(char c);

private:
    void scroll_into_view(int index);
    int max_top() const;

    std::vector<Item> items_;
    bool sorted_;
    int selection_ = kNone;
    int top_ = 0;
    int page_ = 1;
};

}  // namespace plat::controls
