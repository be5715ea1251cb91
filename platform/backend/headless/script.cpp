/*
 * Turns the text of an input script into a time-ordered list of input events, and reads such a
 * text from a regular file or a pipe. The parser takes one line at a time: a time, a verb and its
 * arguments, which helpers expand into one or more events. A line's events join the list only once
 * the whole line is accepted, and the first bad line ends the parse with an error instead of a
 * partial list. The reader checks only the kind of file and its size, not what the text says.
 */
#include "backend/headless/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <charconv>
#include <sstream>

#include "kernel/control_character.h"
#include "kernel/cp1252.h"

namespace plat {
namespace {

struct KeyName {
    const char* name;
    unsigned vk;
    unsigned char ch;  // the text it types, 0 for none (control characters follow their rule)
};

// Names match exactly, case included. Letters, digits and F1 to F12 are recognised in key_events
// before this table is searched.
constexpr KeyName kKeys[] = {
    {"Enter", 0x0D, 0},     {"Esc", 0x1B, 0},      {"Tab", 0x09, 0},      {"Space", 0x20, ' '},
    {"Backspace", 0x08, 0}, {"Delete", 0x2E, 0},   {"Left", 0x25, 0},     {"Right", 0x27, 0},
    {"Up", 0x26, 0},       {"Down", 0x28, 0},     {"Home", 0x24, 0},     {"End", 0x23, 0},
};

// Far more than any test needs, and little enough memory.
constexpr std::size_t kMaxEvents = 1'000'000;

constexpr unsigned kShift = 0x10, kControl = 0x11, kAlt = 0x12;

// The whole string must be the number: "", "12ms", "+5" and values too large for long long fail,
// while "-5" passes, so callers check the sign.
bool parse_int(std::string_view s, long long& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The position stays 0 here; HeadlessBackend::poll fills in the pointer's place when it hands the
// event out.
InputEvent key(InputKind kind, unsigned vk, bool alt) {
    InputEvent e;
    e.kind = kind;
    e.vk = vk;
    e.alt = alt;
    return e;
}

InputEvent typed(unsigned char ch, bool alt) {
    InputEvent e;
    e.kind = InputKind::Char;
    e.ch = ch;
    e.alt = alt;
    return e;
}

// A key press: modifiers down, the key, its character, the key and modifiers up.
bool key_events(std::string name, std::vector<InputEvent>& out) {
    // Prefixes are stripped in whatever order they come. "Ctrl+" alone leaves an empty name, which
    // no branch below accepts.
    bool shift = false, ctrl = false, alt = false;
    for (;;) {
        if (name.rfind("Shift+", 0) == 0) shift = true, name.erase(0, 6);
        else if (name.rfind("Ctrl+", 0) == 0) ctrl = true, name.erase(0, 5);
        else if (name.rfind("Alt+", 0) == 0) alt = true, name.erase(0, 4);
        else break;
    }
    unsigned vk = 0;
    unsigned char ch = 0;
    // Letters are named by their capital: "A" types 'a' and "Shift+A" types 'A', both with vk
    // 0x41. A lower-case "a" falls through to the table and is refused.
    if (name.size() == 1 && std::isupper(static_cast<unsigned char>(name[0]))) {
        vk = static_cast<unsigned char>(name[0]);
        ch = static_cast<unsigned char>(shift ? name[0] : std::tolower(static_cast<unsigned char>(name[0])));
    } else if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0]))) {
        vk = static_cast<unsigned char>(name[0]);
        // The digit indexes the string of shifted symbols, which therefore starts with the one for
        // 0: Shift+1 gives '!', Shift+0 gives ')'.
        ch = shift ? static_cast<unsigned char>(")!@#$%^&*("[name[0] - '0']) : static_cast<unsigned char>(name[0]);
    } else if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
               std::all_of(name.begin() + 1, name.end(), ::isdigit)) {
        // At most two digits get here, so stoi cannot overflow. F5 gives 0x70 + 5 - 1 = 0x74; F0
        // and F13 are refused.
        const int n = std::stoi(name.substr(1));
        if (n < 1 || n > 12) return false;
        vk = 0x70 + n - 1;
    } else {
        const auto it = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyName& k) { return name == k.name; });
        if (it == std::end(kKeys)) return false;
        vk = it->vk;
        ch = it->ch;
    }
    // With Ctrl a key types its control character or nothing, as the real keyboards do.
    if (const auto control = control_character(vk, ctrl, alt)) ch = *control;
    else if (ctrl) ch = 0;
    // Nothing is appended before this point, so a refused name leaves the list as it was. The
    // modifiers go down in a fixed order, however the script wrote them, and come up in reverse.
    if (shift) out.push_back(key(InputKind::KeyDown, kShift, false));
    if (ctrl) out.push_back(key(InputKind::KeyDown, kControl, false));
    if (alt) out.push_back(key(InputKind::KeyDown, kAlt, true));
    out.push_back(key(InputKind::KeyDown, vk, alt));
    if (ch) out.push_back(typed(ch, alt));
    out.push_back(key(InputKind::KeyUp, vk, alt));
    // Alt's release already carries alt as false, just as its press carried true: the flag tells
    // the state after the event.
    if (alt) out.push_back(key(InputKind::KeyUp, kAlt, false));
    if (ctrl) out.push_back(key(InputKind::KeyUp, kControl, false));
    if (shift) out.push_back(key(InputKind::KeyUp, kShift, false));
    return true;
}

// Typing a character presses the key that makes it.
void type_events(std::string_view utf8, std::vector<InputEvent>& out) {
    // The loop runs over Windows-1252 bytes, so a character that takes several bytes in UTF-8
    // still makes one press.
    for (char c : utf8_to_cp1252(utf8)) {
        const auto ch = static_cast<unsigned char>(c);
        unsigned vk = 0xBA;  // a key of the keyboard's own symbols
        // No Shift is sent for capitals: 'a' and 'A' share vk 0x41 and differ only in the Char
        // event.
        if (std::isalpha(ch)) vk = static_cast<unsigned>(std::toupper(ch));
        else if (std::isdigit(ch) || ch == ' ') vk = ch;
        out.push_back(key(InputKind::KeyDown, vk, false));
        out.push_back(typed(ch, false));
        out.push_back(key(InputKind::KeyUp, vk, false));
    }
}

constexpr std::pair<std::string_view, Button> kButtons[] = {
    {"left", Button::Left},         {"right", Button::Right},           {"middle", Button::Middle},
    {"wheelup", Button::WheelUp},   {"wheeldown", Button::WheelDown},   {"wheelleft", Button::WheelLeft},
    {"wheelright", Button::WheelRight}, {"side", Button::Side},
};

bool button_of(std::string_view name, Button& b) {
    const auto it = std::find_if(std::begin(kButtons), std::end(kButtons), [&](const auto& k) { return k.first == name; });
    if (it == std::end(kButtons)) return false;
    b = it->second;
    return true;
}

}  // namespace

ScriptResult parse_script(const std::string& text) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // Captures the line number by reference, so the message names the line being read when it is
    // called.
    auto fail = [&](const std::string& why) -> ScriptResult { return Error{"line " + std::to_string(number) + ": " + why}; };
    while (std::getline(in, raw)) {
        ++number;
        // getline leaves the '\r' of a CRLF line ending, which a "type" line would otherwise type.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = raw;
        std::string rest_of_line;
        std::istringstream words(line);
        std::string ms_text, verb;
        if (!(words >> ms_text) || ms_text[0] == '#') continue;
        long long ms = 0;
        if (!parse_int(ms_text, ms) || ms < 0) return fail("'" + ms_text + "' is not a time in milliseconds");
        if (!(words >> verb)) return fail("an event is missing after the time");
        std::vector<InputEvent> made;
        if (verb == "type") {
            // The rest of the line after one blank is the text, '#' and all.
            const auto at = line.find("type") + 4;
            // Only one blank is dropped, so further blanks are typed. For a bare "100 type", at +
            // 1 is 9 but the size is 8; without the min, substr would throw.
            std::string_view typed_text = std::string_view(line).substr(std::min(at + 1, line.size()));
            type_events(typed_text, made);
        } else {
            std::string a, b, extra;
            words >> a >> b;
            if (words >> extra && extra[0] != '#') return fail("too many words for '" + verb + "'");
            if (verb == "move") {
                long long x = 0, y = 0;
                if (!parse_int(a, x) || !parse_int(b, y)) return fail("move needs two whole numbers X Y");
                InputEvent e;
                e.kind = InputKind::PointerMove;
                e.x = static_cast<int>(x);
                e.y = static_cast<int>(y);
                made.push_back(e);
            } else if (verb == "down" || verb == "up" || verb == "click") {
                InputEvent e;
                if (!button_of(a, e.button) || (!b.empty() && b[0] != '#'))
                    return fail(verb + " needs a button: left, right, middle, wheelup, wheeldown, wheelleft, wheelright, side");
                // A click passes both conditions and yields a press and a release at the same
                // time. Each comma expression sets the kind, then copies the event.
                if (verb != "up") made.push_back((e.kind = InputKind::ButtonDown, e));
                if (verb != "down") made.push_back((e.kind = InputKind::ButtonUp, e));
            } else if (verb == "key") {
                if (a.empty() || (!b.empty() && b[0] != '#') || !key_events(a, made))
                    return fail("unknown key '" + a + "'");
            } else {
                return fail("unknown event '" + verb + "'");
            }
        }
        // Checked before anything is added, and counted in events, not lines: each typed character
        // costs three.
        if (events.size() + made.size() > kMaxEvents)
            return fail("more than " + std::to_string(kMaxEvents) + " events");
        for (const InputEvent& e : made) events.push_back({static_cast<std::uint64_t>(ms), e});
    }
    // Lines may come in any order, but HeadlessBackend::poll looks only at the next event, so an
    // early one behind a later one would be held up. The sort must be stable: events of one line
    // share a time, and a key's release must not overtake its press.
    std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& x, const ScriptEvent& y) { return x.ms < y.ms; });
    return events;
}

}  // namespace plat

namespace plat {

Result<std::string> read_script_file(const std::string& path) {
    constexpr std::size_t kMaxBytes = 16u << 20;
    // Non-blocking, so the open of a FIFO without a writer does not hang.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Error{"cannot read event script " + path + ": " + std::strerror(errno)};
    std::string text, why;
    struct stat st {};
    // A folder can be opened for reading, so it is turned away here. Asking the descriptor rather
    // than the path checks the very file that will be read.
    bool ok = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
    if (!ok) why = "event script " + path + " is not a file";
    // A pipe that has a writer is read to its end; one without reads as empty.
    if (ok) ok = ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) why = "cannot read event script " + path + ": " + std::strerror(errno);
            ok = n == 0;
            break;
        }
        // Tested before appending, so the text never grows past the limit; exactly 16 MiB still
        // passes.
        if (text.size() + static_cast<std::size_t>(n) > kMaxBytes) {
            why = "event script " + path + " is over 16 MiB";
            ok = false;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return Error{why};
    return text;
}

}  // namespace plat
