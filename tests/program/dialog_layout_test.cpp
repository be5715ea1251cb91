// Every text of every dialog, laid out as the controls draw it, at the screen resolutions a
// desktop offers: no line may pass its control's box or the dialog's client area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "commdlg/sample_lines.h"
#include "gdi/dc_access.h"
#include "gdi/selected_font.h"
#include "help/help_state.h"
#include "kernel/resources.h"
#include "user/controls/control.h"
#include "user/dialog/dialog_manager.h"
#include "user/look/metrics.h"
#include "user/look/text_layout.h"
#include "saver_program.h"
#include "user/window_manager.h"
#include "temp_folder.h"

namespace {

using plat::Rect;
namespace metrics = plat::look::metrics;

// The help window test keeps its body height from the 96 pass and compares the later passes with
// it, so 96 must stay first.
constexpr int kDpis[] = {96, 120, 144, 192};

// Answers FALSE to each message, so a template can be made and measured without running the
// program's own dialog procedures or setting up what they need.
BOOL idle_dialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Gathers faults as text instead of failing at the first one, so a single run lists each misfit
// with its dialog and resolution. Both the client area and the boxes handed to extent are in the
// dialog's client coordinates.
struct Checker {
    std::string where;
    Rect client;  // the dialog's client area, in its own coordinates
    std::vector<std::string> faults;

    // The comparisons are strict, so text that ends exactly on an edge fits. The box and the
    // client area are tested apart: with a client 200 wide and a box that ends at 210, text ending
    // at 205 passes the client area but not its box. Text that passes both gives one fault naming
    // both.
    void extent(std::string_view text, const Rect& drawn, const Rect& box) {
        const auto passes = [](const Rect& inner, const Rect& outer) {
            return inner.left < outer.left || inner.top < outer.top || inner.right > outer.right ||
                   inner.bottom > outer.bottom;
        };
        std::ostringstream s;
        if (passes(drawn, box)) s << " passes its box";
        if (passes(drawn, client)) s << " passes the client area";
        if (s.str().empty()) return;
        s << ": '" << text << "' drawn at x " << drawn.left << " to " << drawn.right << ", y " << drawn.top << " to "
          << drawn.bottom << "; box " << box.left << " to " << box.right << " by " << box.top << " to " << box.bottom
          << "; client " << client.right << " by " << client.bottom;
        faults.push_back(where + s.str());
    }
};

// The lines of a static text as the static control lays them out.
void check_static(Checker& k, const plat::Window& w, const plat::Font& font, const Rect& box) {
    const DWORD kind = w.style & SS_TYPEMASK;
    // The types up to SS_RIGHT are the wrapped texts aligned left, centre or right.
    // SS_LEFTNOWORDWRAP is text too but has a higher value, so it is let through by name; icons,
    // frames and the rest are left out.
    if (kind > SS_RIGHT && kind != SS_LEFTNOWORDWRAP) return;
    // The & that marks a mnemonic is not drawn as a character, so the width must come from the
    // parsed label. With SS_NOPREFIX an & is ordinary text and counts.
    const std::string text = (w.style & SS_NOPREFIX) ? w.text : plat::look::parse_label(w.text).text;
    int y = box.top;
    for (const plat::look::Line& line : plat::look::layout_lines(text, font, box.width(), kind != SS_LEFTNOWORDWRAP)) {
        const std::string_view shown = std::string_view(text).substr(line.begin, line.length);
        const int width = font.text_width(shown);
        int x = box.left;
        if (kind == SS_CENTER) x += (box.width() - width) / 2;
        else if (kind == SS_RIGHT) x += box.width() - width;
        // An empty line has nothing to check, but y still moves down below, so the lines after a
        // blank one are judged at their true height.
        if (!shown.empty()) k.extent(shown, {x, y, x + width, y + font.height()}, box);
        y += font.height();
    }
}

void check_button(Checker& k, const plat::Window& w, const plat::Font& font, const Rect& box, int dpi) {
    const metrics::Metrics m = metrics::at(dpi);
    const std::string text = plat::look::parse_label(w.text).text;
    if (text.empty()) return;
    const int width = font.text_width(text), height = font.height();
    switch (w.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
        // Inside the heavy frame and the shadow, centred.
        const int in = m.default_button_border + m.button_shadow_width;
        // Plain and default push buttons are held to the same room. The sides lose border and
        // shadow, top and bottom the border alone: with a border of 2 and a shadow of 1, a box 60
        // by 20 leaves 3 to 57 across and 2 to 18 down. The text is centred in the whole box, not
        // in this room.
        const Rect room{box.left + in, box.top + m.default_button_border, box.right - in, box.bottom - m.default_button_border};
        const int x = box.left + (box.width() - width) / 2, y = box.top + (box.height() - height) / 2;
        k.extent(text, {x, y, x + width, y + height}, room);
        return;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        const int x = box.left + m.check_box + m.check_box_gap, y = box.top + (box.height() - height) / 2;
        k.extent(text, {x, y, x + width, y + height}, box);
        return;
    }
    case BS_GROUPBOX: {
        const int x = box.left + m.group_label_indent;
        // The label starts one indent in from the left and must end one indent before the right
        // edge, so the room is narrowed on that side only.
        k.extent(text, {x, box.top, x + width, box.top + height},
                 {box.left, box.top, box.right - m.group_label_indent, box.bottom});
        return;
    }
    default: return;
    }
}

// Every text in the dialog's controls, as the controls draw it.
std::vector<std::string> check_dialog(HWND dialog, const std::string& where, int dpi) {
    const plat::Window* d = plat::find_window(dialog);
    // A dialog that cannot be found is returned as a fault, because an empty list would read as a
    // dialog whose texts all fit.
    if (!d) return {where + ": no dialog"};
    Checker k{where, {0, 0, d->client.width(), d->client.height()}, {}};
    for (const HWND child : d->children) {
        const plat::Window* w = plat::find_window(child);
        const plat::Font* font = plat::controls::font_of(child);
        if (!w || !w->visible() || !font) continue;
        // Moves the control's client area to the dialog's own origin: with the dialog's client at
        // 100, 50 and the control's at 110, 70, the box starts at 10, 20. Controls of classes
        // other than the two below are not measured.
        const Rect box = w->client.offset(-d->client.left, -d->client.top);
        if (w->class_name == "STATIC") check_static(k, *w, *font, box);
        else if (w->class_name == "BUTTON") check_button(k, *w, *font, box, dpi);
    }
    return k.faults;
}

std::string joined(const std::vector<std::string>& faults) {
    std::string s;
    for (const std::string& f : faults) s += f + "\n";
    return s;
}

// Gives an empty view for an id the program's table lacks. Callers copy the view into a
// std::string before taking c_str(), since a view does not promise a closing zero.
std::string_view string_of(unsigned id) {
    for (const plat::StringResource& s : plat::ProgramResources.strings)
        if (s.id == id) return s.text;
    return {};
}

TEST(DialogLayout, EveryTemplatesTextsFitTheirBoxesAndTheirDialogAtEveryResolution) {
    const plat::ResourceTable* tables[] = {&plat::ProgramResources, &plat::PlatformResources};
    std::vector<std::string> faults;
    for (const int dpi : kDpis) {
        support::VirtualScreen screen(1600, 1200, "/nonexistent", dpi, support::saver_program());
        for (const plat::ResourceTable* table : tables) {
            // A template's id is looked up through the instance, so the instance must belong to
            // the same table the template was read from.
            const HINSTANCE instance = screen.platform().kernel.modules.instance_of(*table);
            for (const plat::DialogResource& t : table->dialogs) {
                const std::string where = "dialog " + std::to_string(t.id) + " at " + std::to_string(dpi) + " dpi";
                const HWND d = plat::dialog::make_dialog(instance, MAKEINTRESOURCE(t.id), screen.window(), idle_dialog, 0);
                if (!d) {
                    faults.push_back(where + ": not made");
                    continue;
                }
                const auto found = check_dialog(d, where, dpi);
                faults.insert(faults.end(), found.begin(), found.end());
                DestroyWindow(d);
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// ---- message boxes and the Font dialog: checked from inside their modal loops ----------

// The shape of a dialog: its window's size, then its visible controls' places in the window.
std::vector<Rect> shape_of(HWND dialog) {
    // Uses the window rectangles, not the client areas, so a frame of the wrong thickness changes
    // the shape too. A window that cannot be found gives an empty shape, which the caller has to
    // refuse.
    const plat::Window* d = plat::find_window(dialog);
    if (!d) return {};
    std::vector<Rect> shape{{0, 0, d->rect.width(), d->rect.height()}};
    for (const HWND child : d->children)
        if (const plat::Window* w = plat::find_window(child); w && w->visible())
            shape.push_back(w->rect.offset(-d->rect.left, -d->rect.top));
    return shape;
}

std::vector<Rect> doubled(std::vector<Rect> shape) {
    for (Rect& r : shape) r = {2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom};
    return shape;
}

struct Watch {
    int dpi = 96;
    std::string what;
    std::vector<std::string> faults;
    bool seen = false;
    std::vector<Rect> shape;
};
// The hook has no parameter for a test's own data, so the running test leaves the address of its
// Watch here. While it is null the hook does nothing.
Watch* watching = nullptr;

LRESULT watch(int code, WPARAM, LPARAM lParam) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    // The modal loop calls the hook for message after message; seen limits the work to one pass
    // for each Watch. When there is no active window yet, or the message is a timer's, seen stays
    // false and a later message tries again.
    if (!watching || watching->seen || (code != MSGF_MESSAGEBOX && code != MSGF_DIALOGBOX)) return 0;
    const HWND box = GetActiveWindow();
    if (!box || m->message == WM_TIMER) return 0;
    watching->seen = true;
    watching->shape = shape_of(box);
    auto found = check_dialog(box, watching->what, watching->dpi);
    if (code == MSGF_DIALOGBOX) {
        // The Font dialog's sample: the lines it shows are whole in its box.
        for (const HWND child : plat::find_window(box)->children) {
            const plat::Window* w = plat::find_window(child);
            if (!w || w->class_name != plat::commdlg::kSampleClass) continue;
            const plat::Font* font = plat::commdlg::sample_font_of(box);
            // The sample's lines are judged in the sample control's own coordinates, from 0, 0,
            // unlike the boxes in check_dialog, which are relative to the dialog.
            const Rect area{0, 0, w->client.width(), w->client.height()};
            if (!font) {
                found.push_back(watching->what + ": no sample font");
                continue;
            }
            const auto lines = plat::commdlg::sample_layout(*font, area);
            // Without a line the loop below would find nothing to fault, so an empty sample is
            // reported by itself.
            if (lines.empty()) found.push_back(watching->what + ": no sample line");
            for (const plat::commdlg::SampleLine& l : lines)
                if (l.at.left < 0 || l.at.top < 0 || l.at.right > area.right || l.at.bottom > area.bottom)
                    found.push_back(watching->what + ": the sample '" + std::string(l.text) + "' is cut");
        }
    }
    watching->faults.insert(watching->faults.end(), found.begin(), found.end());
    // These end the modal loop so that MessageBox or ChooseFont returns to the test. They are
    // posted, not sent, so they are handled after the hook has returned. Both ids go out whichever
    // kind of box is up.
    PostMessage(box, WM_COMMAND, IDCANCEL, 0);
    PostMessage(box, WM_COMMAND, IDOK, 0);
    return 0;
}

TEST(DialogLayout, MessageBoxesAndTheFontDialogFitAtEveryResolution) {
    std::vector<std::string> faults;
    const FARPROC hook = reinterpret_cast<FARPROC>(watch);
    for (const int dpi : kDpis) {
        support::VirtualScreen screen(1600, 1200, "/nonexistent", dpi, support::saver_program());
        SetWindowsHook(WH_MSGFILTER, hook);
        const std::string caption(string_of(1005));
        for (const unsigned text : {1004u, 1006u}) {
            Watch w{dpi, "message box " + std::to_string(text) + " at " + std::to_string(dpi) + " dpi", {}, false, {}};
            watching = &w;
            MessageBox(screen.window(), std::string(string_of(text)).c_str(), caption.c_str(), MB_OK | MB_ICONHAND);
            // A box that never reached the hook would have no faults either, so being seen is
            // checked separately.
            EXPECT_TRUE(w.seen) << w.what;
            faults.insert(faults.end(), w.faults.begin(), w.faults.end());
        }
        for (const int points : {8, 12, 36}) {
            Watch w{dpi, "the Font dialog, " + std::to_string(points) + " points, at " + std::to_string(dpi) + " dpi", {}, false, {}};
            watching = &w;
            LOGFONT lf{};
            // A negative height asks for the character height in pixels. Adding 36, half of 72,
            // rounds to the nearest: 8 points at 96 dpi is 804 / 72, so -11, where plain division
            // would give -10.
            lf.lfHeight = static_cast<std::int16_t>(-(points * dpi + 36) / 72);
            std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Arial");
            CHOOSEFONT cf{};
            cf.lStructSize = sizeof cf;
            cf.hwndOwner = screen.window();
            cf.lpLogFont = &lf;
            // CF_INITTOLOGFONTSTRUCT makes the dialog start from lf, which is how each point size
            // reaches the sample.
            cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY;
            ChooseFont(&cf);
            EXPECT_TRUE(w.seen) << w.what;
            faults.insert(faults.end(), w.faults.begin(), w.faults.end());
        }
        watching = nullptr;
        UnhookWindowsHook(WH_MSGFILTER, hook);
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// A message box of the saver's texts, or the Font dialog, run on screen at dpi: what the hook saw.
Watch watch_box(support::VirtualScreen& screen, int dpi, unsigned text) {
    const FARPROC hook = reinterpret_cast<FARPROC>(watch);
    SetWindowsHook(WH_MSGFILTER, hook);
    Watch w{dpi, "box " + std::to_string(text) + " at " + std::to_string(dpi) + " dpi", {}, false, {}};
    watching = &w;
    // A text id of 0 stands for the Font dialog; other values are string ids for a message box.
    if (text) {
        MessageBox(screen.window(), std::string(string_of(text)).c_str(), std::string(string_of(1005)).c_str(),
                   MB_OK | MB_ICONHAND);
    } else {
        LOGFONT lf{};
        lf.lfHeight = static_cast<std::int16_t>(-(8 * dpi + 36) / 72);
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Arial");
        CHOOSEFONT cf{};
        cf.lStructSize = sizeof cf;
        cf.hwndOwner = screen.window();
        cf.lpLogFont = &lf;
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY;
        ChooseFont(&cf);
    }
    // w is local to this function, so the shared pointer is cleared before it returns.
    watching = nullptr;
    UnhookWindowsHook(WH_MSGFILTER, hook);
    return w;
}

// Above 96 dpi the classic layout grows whole: at 192 dpi every dialog, its frame and each
// of its controls are exactly twice their 96-dpi selves.
TEST(DialogLayout, AtTwiceTheClassicResolutionEveryDialogIsTwiceItsClassicSelf) {
    const auto template_shapes = [](int dpi) {
        // The screen grows with the resolution, 800 by 600 at 96 dpi and 1600 by 1200 at 192, so
        // the dialogs keep the same share of it in both runs.
        support::VirtualScreen screen(800 * dpi / 96, 600 * dpi / 96, "/nonexistent", dpi, support::saver_program());
        std::vector<std::pair<std::string, std::vector<Rect>>> shapes;
        for (const plat::ResourceTable* table : {&plat::ProgramResources, &plat::PlatformResources}) {
            const HINSTANCE instance = screen.platform().kernel.modules.instance_of(*table);
            for (const plat::DialogResource& t : table->dialogs) {
                const HWND d = plat::dialog::make_dialog(instance, MAKEINTRESOURCE(t.id), screen.window(), idle_dialog, 0);
                shapes.emplace_back("dialog " + std::to_string(t.id), shape_of(d));
                DestroyWindow(d);
            }
        }
        // The message boxes of the saver's texts and the Font dialog, from inside their loops.
        for (const unsigned text : {1004u, 1006u, 0u}) {
            const Watch w = watch_box(screen, dpi, text);
            shapes.emplace_back(text ? "message box " + std::to_string(text) : "the Font dialog", w.shape);
        }
        return shapes;
    };
    // The two runs follow one another, and each screen is gone before the next is made. Both walk
    // the tables in the same order, so equal indexes mean the same dialog.
    const auto classic = template_shapes(96), twice = template_shapes(192);
    ASSERT_EQ(classic.size(), twice.size());
    for (std::size_t i = 0; i < classic.size(); ++i) {
        // Two empty shapes would compare as equal, so a dialog that was not made has to be caught
        // here.
        ASSERT_FALSE(classic[i].second.empty()) << classic[i].first;
        // The match is exact, with no pixel of tolerance: a control at 3, 5 to 10, 9 must be at 6,
        // 10 to 20, 18.
        EXPECT_EQ(twice[i].second, doubled(classic[i].second)) << classic[i].first;
    }
}

}  // namespace

namespace {

// The help window's lines, laid out for its width: none passes its client area, the scroll
// bar kept clear.
TEST(DialogLayout, TheHelpWindowsLinesFitItAtEveryResolution) {
    namespace fs = std::filesystem;
    const support::TempFolder scratch("olvenar-layout");
    const fs::path dir = scratch.path();
    fs::copy_file(OLVENAR_HELP_FILE, dir / "olvenar.hlp", fs::copy_options::overwrite_existing);
    setenv("OLVENAR_HELP_PATH", dir.c_str(), 1);
    int body_at_96 = 0;
    for (const int dpi : kDpis) {
        support::VirtualScreen screen(1600, 1200, "/nonexistent", dpi, support::saver_program());
        ASSERT_EQ(WinHelp(0, "olvenar.hlp", HELP_CONTEXT, 9000), TRUE) << dpi;
        const plat::HelpState& h = plat::help_state();
        const plat::Window* w = plat::find_window(h.viewer);
        ASSERT_TRUE(w && h.body_font && h.title_font);
        // The scroll bar's width is taken off the client area whether or not the topic needs
        // scrolling.
        const int room = w->client.width() - metrics::at(dpi).scroll_bar;
        ASSERT_FALSE(h.layout.lines.empty());
        for (const plat::help::LaidLine& line : h.layout.lines) {
            const plat::Font& font = line.title ? *h.title_font : *h.body_font;
            EXPECT_LE(line.x + font.text_width(line.text), room) << dpi << " dpi: " << line.text;
            EXPECT_GE(line.x, 0);
        }
        // The body text grows with the resolution, as the dialogs' does.
        if (dpi == 96) body_at_96 = h.body_font->height();
        // Heights are whole pixels, so one pixel of rounding is allowed: a body 13 high at 96 dpi
        // gives 19 at 144, and 18 to 20 pass.
        EXPECT_NEAR(h.body_font->height(), body_at_96 * dpi / 96, 1) << dpi;
    }
    unsetenv("OLVENAR_HELP_PATH");
}

}  // namespace
