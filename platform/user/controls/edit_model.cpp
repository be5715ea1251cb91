/*
 * Keeps one line of text with two positions in it, the caret and the anchor, whose span in either
 * order is the selection. Typing and erasing build the new text beside the old one through
 * spliced() and hand it to replace_text(), which wipes the old bytes before they are replaced.
 * Backspace and Delete without a selection first select one character, so that a single erase path
 * serves both.
 */
#include "user/controls/edit_model.h"

#include <cstdlib>
#include <cstring>

namespace plat::controls {

void EditModel::wipe(std::string& text) {
    // A plain memset on memory about to be freed may be optimised away; explicit_bzero is not.
    if (!text.empty()) explicit_bzero(text.data(), text.size());
}

void EditModel::replace_text(std::string next) {
    wipe(text_);
    text_ = std::move(next);
}

std::string EditModel::spliced(std::size_t begin, std::size_t end, std::string_view middle) const {
    std::string next;
    next.reserve(text_.size() - (end - begin) + middle.size());  // built in place: never reallocated
    next.append(text_, 0, begin).append(middle).append(text_, end);
    return next;
}

void EditModel::set_text(std::string_view text) {
    replace_text(std::string(text));
    caret_ = anchor_ = 0;
}

void EditModel::select_word(std::size_t at) {
    if (password_) {
        select_all();
        return;
    }
    at = std::min(at, text_.size());
    // At the end of a word the click still means that word.
    if (at == text_.size() || (at > 0 && text_[at] == ' ' && text_[at - 1] != ' ')) {
        if (at == 0) return select(0, 0);
        // In "ab cd" position 2 is the space after "ab": at steps back to 1, and 0 to 2 is
        // selected.
        --at;
    }
    const bool spaces = text_[at] == ' ';
    std::size_t begin = at, end = at;
    while (begin > 0 && (text_[begin - 1] == ' ') == spaces) --begin;
    while (end < text_.size() && (text_[end] == ' ') == spaces) ++end;
    select(begin, end);
}

void EditModel::select(std::size_t begin, std::size_t end) {
    if (begin == static_cast<std::size_t>(-1)) {
        anchor_ = caret_;
        return;
    }
    // begin may exceed end: the caret then stands left of the anchor, and selection_begin() and
    // selection_end() put the two in order.
    anchor_ = std::min(begin, text_.size());
    caret_ = std::min(end, text_.size());
}

bool EditModel::insert(std::string_view typed) {
    const std::size_t begin = selection_begin();
    const std::size_t end = selection_end();
    // The selection's length comes off first, since it is replaced: five characters with two
    // selected and three typed make 5 - 2 + 3 = 6, refused at a limit of 5.
    if (text_.size() - (end - begin) + typed.size() > limit_) return false;
    std::string next = spliced(begin, end, typed);
    if (fits_ && !fits_(password_ ? std::string(next.size(), kPasswordChar) : next)) {
        wipe(next);
        return false;
    }
    replace_text(std::move(next));
    caret_ = anchor_ = begin + typed.size();
    return true;
}

void EditModel::erase_selection() {
    const std::size_t begin = selection_begin();
    replace_text(spliced(begin, selection_end(), {}));
    caret_ = anchor_ = begin;
}

bool EditModel::erase_back() {
    if (!has_selection()) {
        if (caret_ == 0) return false;
        anchor_ = caret_ - 1;
    }
    erase_selection();
    return true;
}

bool EditModel::erase_forward() {
    if (!has_selection()) {
        if (caret_ >= text_.size()) return false;
        anchor_ = caret_ + 1;
    }
    erase_selection();
    return true;
}

void EditModel::move(Move to, bool extend) {
    std::size_t at = caret_;
    switch (to) {
    case Move::Left:
        if (has_selection() && !extend) at = selection_begin();
        else if (at > 0) --at;
        break;
    case Move::Right:
        if (has_selection() && !extend) at = selection_end();
        else if (at < text_.size()) ++at;
        break;
    case Move::Home: at = 0; break;
    case Move::End: at = text_.size(); break;
    }
    place(at, extend);
}

void EditModel::place(std::size_t at, bool extend) {
    caret_ = std::min(at, text_.size());
    if (!extend) anchor_ = caret_;
}

std::size_t position_at(std::string_view shown, int x, const std::function<int(std::string_view)>& width_of) {
    std::size_t best = 0;
    int best_distance = std::abs(x);
    int width = 0;
    // With two characters 6 wide and x = 8 the distances are 8, 2 and 4, so the loop stops at the
    // third and returns 1. A tie, as at x = 3, keeps the left position.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        width += width_of(shown.substr(i, 1));
        const int distance = std::abs(width - x);
        if (distance >= best_distance) break;  // widths only grow: the nearest is behind
        best = i + 1;
        best_distance = distance;
    }
    return best;
}

}  // namespace plat::controls
