// The text of a single-line edit box and what the keys do to it, apart from any window:
// the characters, the caret, the selection, the limit and the fit to the box.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace plat::controls {

class EditModel {
public:
    // The limit of a new edit, and what EM_LIMITTEXT with 0 gives.
    static constexpr std::size_t kDefaultLimit = 30000;
    static constexpr std::size_t kMaxLimit = 65535;
    static constexpr char kPasswordChar = '*';

    // Whether a shown text still fits the box; none means any length fits (ES_AUTOHSCROLL).
    using Fits = std::function<bool(std::string_view shown)>;

    explicit EditModel(bool password = false) : password_(password) {}
    // The text is wiped from memory when it goes, so that no typed password lingers.
    ~EditModel() { wipe(text_); }
    EditModel(const EditModel&) = delete;
    EditModel& operator=(const EditModel&) = delete;

    const std::string& text() const { return text_; }
    // What the box shows: the text, or one mask character per character of a password.
    std::string shown() const { return password_ ? std::string(text_.size(), kPasswordChar) : text_; }
    std::size_t caret() const { return caret_; }
    std::size_t selection_begin() const { return std::min(anchor_, caret_); }
    std::size_t selection_end() const { return std::max(anchor_, caret_); }
    bool has_selection() const { return anchor_ != caret_; }
    std::size_t limit() const { return limit_; }

    // A password box shows masks and measures them; chosen once, before any text.
    void set_password(bool password) { password_ = password; }
    void set_limit(std::size_t limit) { limit_ = limit == 0 ? kMaxLimit : std::min(limit, kMaxLimit); }
    void set_fits(Fits fits) { fits_ = std::move(fits); }

    // Replaces the whole text, as WM_SETTEXT does: neither the limit nor the fit apply; the
    // caret goes to the start.
    void set_text(std::string_view text);
    // From begin to end; the caret at end. Past the text means its end; begin -1 (as a size)
    // removes the selection.
    void select(std::size_t begin, std::size_t end);
    void select_all() { select(0, text_.size()); }
    // A double click at a position: the word there (a run of anything but spaces), or the run
    // of spaces there; in a password box, whose words do not show, the whole text.
    void select_word(std::size_t at);

    // Typed text replaces the selection. Refused (false, nothing changes) when the result would
    // break the limit or not fit.
    bool insert(std::string_view typed);
    // Backspace and Delete: the selection, else the character before or after the caret.
    // False when nothing was there to remove.
    bool erase_back();
    bool erase_forward();

    enum class Move { Left, Right, Home, End };
    // Moves the caret; extend (Shift held) keeps the anchor and so grows the selection,
    // otherwise the selection goes. An arrow on a selection without Shift lands on its edge.
    void move(Move to, bool extend);
    // For the mouse: the caret to a position, the anchor kept when extend.
    void place(std::size_t at, bool extend);

private:
    void erase_selection();
    // Every change builds the text anew and wipes the old one, so no copy stays behind in
    // memory that a string would have freed or left past its end.
    void replace_text(std::string next);
    // The text with [begin, end) replaced by middle.
    std::string spliced(std::size_t begin, std::size_t end, std::string_view middle) const;
    static void wipe(std::string& text);

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::size_t limit_ = kDefaultLimit;
    bool password_;
    Fits fits_;
};

// The caret position nearest to x pixels from the text's start; width_of measures one character.
std::size_t position_at(std::string_view shown, int x, const std::function<int(std::string_view)>& width_of);

}  // namespace plat::controls
