/*
 * Holds a list's items together with two indexes into them, the selected item and the top row, and
 * adjusts both when items come and go. Keys and typed letters work out a target item and pass it
 * to select(), which also scrolls it into view. Scrolling depends on the page size, so set_page()
 * must have been told the visible rows before page keys or scrolling give sensible results.
 */
#include "user/controls/list_model.h"

#include <algorithm>

#include "kernel/ansi_case.h"

namespace plat::controls {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && compare_ignore_case_1252(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

int ListModel::add(std::string_view text, std::uintptr_t data) {
    if (!sorted_) return insert(-1, text, data);
    // The binary search needs the items to be in this same case-blind order already. The upper
    // bound puts a new item after its equals.
    const auto at = std::upper_bound(items_.begin(), items_.end(), text, [](std::string_view t, const Item& item) {
        return compare_ignore_case_1252(t, item.text) < 0;
    });
    return insert(static_cast<int>(at - items_.begin()), text, data);
}

int ListModel::insert(int index, std::string_view text, std::uintptr_t data) {
    if (index == -1) index = count();
    if (index < 0 || index > count()) return kNone;
    items_.insert(items_.begin() + index, Item{std::string(text), data});
    // An insertion at or before the selected item pushes it down one: with 2 selected, inserting
    // at 2 makes it 3. kNone is below any index and stays.
    if (selection_ >= index) ++selection_;
    if (top_ > index) ++top_;
    return index;
}

bool ListModel::remove(int index) {
    if (!valid(index)) return false;
    items_.erase(items_.begin() + index);
    if (selection_ == index) selection_ = kNone;
    else if (selection_ > index) --selection_;
    if (top_ > index) --top_;
    // A shorter list may no longer reach this far: ten items, a page of 4 and top 6, less item 8,
    // leave nine items and a last top of 5.
    top_ = std::clamp(top_, 0, max_top());
    return true;
}

void ListModel::clear() {
    items_.clear();
    selection_ = kNone;
    top_ = 0;
}

bool ListModel::set_data(int index, std::uintptr_t data) {
    if (!valid(index)) return false;
    items_[static_cast<std::size_t>(index)].data = data;
    return true;
}

int ListModel::find(std::string_view prefix, int after, bool exact) const {
    const int n = count();
    if (n == 0) return kNone;
    const int start = valid(after) ? after + 1 : 0;
    for (int k = 0; k < n; ++k) {
        // With five items and after = 3 the order is 4, 0, 1, 2, 3, so the item at after is tried
        // last.
        const int i = (start + k) % n;
        const std::string& text = items_[static_cast<std::size_t>(i)].text;
        if (exact ? compare_ignore_case_1252(text, prefix) == 0 : starts_with(text, prefix)) return i;
    }
    return kNone;
}

bool ListModel::select(int index) {
    if (index != kNone && !valid(index)) return false;
    selection_ = index;
    if (index != kNone) scroll_into_view(index);
    return true;
}

void ListModel::set_page(int rows) {
    page_ = std::max(rows, 1);
    top_ = std::clamp(top_, 0, max_top());
}

void ListModel::set_top(int index) { top_ = std::clamp(index, 0, max_top()); }

int ListModel::max_top() const { return std::max(count() - page_, 0); }

void ListModel::scroll_into_view(int index) {
    // The item becomes the last row of the page: index 6 with a page of 4 gives top 3.
    if (index < top_) top_ = index;
    else if (index >= top_ + page_) top_ = index - page_ + 1;
    top_ = std::clamp(top_, 0, max_top());
}

bool ListModel::key(Key k) {
    if (count() == 0) return false;
    const int last = count() - 1;
    // With nothing selected, every key starts at the first item.
    const int from = selection_;
    int to = from;
    switch (k) {
    case Key::Up: to = from == kNone ? 0 : from - 1; break;
    case Key::Down: to = from == kNone ? 0 : from + 1; break;
    // A page step is one row short of the page, so one row stays in sight as a landmark, but it is
    // at least 1.
    case Key::PageUp: to = from == kNone ? 0 : from - std::max(page_ - 1, 1); break;
    case Key::PageDown: to = from == kNone ? 0 : from + std::max(page_ - 1, 1); break;
    case Key::Home: to = 0; break;
    case Key::End: to = last; break;
    }
    to = std::clamp(to, 0, last);
    // Selected even when unchanged, since that scrolls a selection out of sight back into view.
    select(to);
    return to != from;
}

bool ListModel::type(char c) {
    const int found = find(std::string_view(&c, 1), selection_, false);
    if (found == kNone) return false;
    const int from = selection_;
    select(found);
    return found != from;
}

}  // namespace plat::controls
