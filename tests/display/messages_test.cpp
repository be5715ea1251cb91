// What the user reads when the saver cannot start: a display that cannot be opened (no
// server, a name that is none, a server that refuses the connection), a window that is not
// there, a resolution out of range, settings that cannot be read. Each is one line of its own
// that names the thing and says what to check, told once, with its exit code; nothing is
// put on the screen first.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "eventually.h"
#include "saver_env.h"
#include "x_client.h"
#include "x_server.h"

// After the tests' own headers: Xlib's macros would change their words.
#include <X11/Xlib.h>

namespace display_test {
namespace {

using namespace std::chrono_literals;

constexpr auto kWithin = 30s;
constexpr int kNoDisplay = 69;
constexpr int kUsage = 2;
constexpr int kGuardianRefuses = 1;

// Whether something on this host takes connections at the TCP port.
bool tcp_port_taken(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool taken = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return taken;
}

// A display number at which nothing listens: no socket and no lock of a server, and nothing
// at its TCP port, where Xlib tries a local display last.
std::string unused_display() {
    for (int n = 4000; n < 5000; ++n) {
        const std::string number = std::to_string(n);
        struct stat st {};
        if (::stat(("/tmp/.X11-unix/X" + number).c_str(), &st) != 0 &&
            ::stat(("/tmp/.X" + number + "-lock").c_str(), &st) != 0 && !tcp_port_taken(6000 + n))
            return ":" + number;
    }
    return ":4999";
}

// An authority file with one cookie for every display (family "wild"): the server that reads
// it admits no client without that cookie.
void write_cookie_file(const std::filesystem::path& file) {
    const auto field = [](const std::string& bytes) {
        return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xFF)} + bytes;
    };
    std::ofstream(file, std::ios::binary) << std::string("\xFF\xFF", 2) << field("") << field("")
                                          << field("MIT-MAGIC-COOKIE-1") << field(std::string(16, '\x5A'));
}

// Every line of the text, empty ones left out.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Watches the display for windows made on it, which covering the screen starts with.
class WindowWatch {
public:
    explicit WindowWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (display_) XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        if (display_) XSync(display_, False);
    }
    ~WindowWatch() {
        if (display_) XCloseDisplay(display_);
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool any_made() {
        XSync(display_, False);
        bool made = false;
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            made = made || e.type == CreateNotify;
        }
        return made;
    }

private:
    Display* display_;
};

enum class Where { NoServer, Garbage, Refusing, Live };

struct MessageCase {
    const char* situation;
    Where display;
    std::vector<std::string> args;
    Environment env;    // beyond the saver's own
    bool settings_a_folder;  // control.ini is a folder: there, but no file to read
    int exit_code;
    std::string line;  // $D: the display's name, $F: the settings file
};

std::string filled(std::string text, const std::string& display, const std::string& file) {
    for (const auto& [mark, value] : {std::pair{std::string("$D"), display}, std::pair{std::string("$F"), file}})
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    return text;
}

const std::string kNoServer = "cannot open display $D: no X server listens there; is the X server running, is DISPLAY right?";
const std::string kNotAName = "cannot open display 'garbage': it is not a display name such as :0; is DISPLAY right?";
const std::string kRefused = "cannot open display $D: the X server refused the connection; is XAUTHORITY right?";
const std::string kBadDpi = "olvenar: OLVENAR_DPI wants dots per inch from 24 to 960, such as 192, not ";

const MessageCase kCases[] = {
    // The guardian tells it and ends; the program is not started to fail again.
    {"no server, the saver", Where::NoServer, {"/s"}, {}, false, kGuardianRefuses, "olvenar: " + kNoServer},
    {"no server, the settings", Where::NoServer, {}, {}, false, kNoDisplay, "olvenar: " + kNoServer},
    {"no server, hack mode", Where::NoServer, {"-root"}, {}, false, kNoDisplay, "olvenar: hack mode: " + kNoServer},
    {"not a name, the saver", Where::Garbage, {"/s"}, {}, false, kGuardianRefuses, "olvenar: " + kNotAName},
    {"not a name, the settings", Where::Garbage, {"/c"}, {}, false, kNoDisplay, "olvenar: " + kNotAName},
    {"refused, the saver", Where::Refusing, {"/s"}, {}, false, kGuardianRefuses, "olvenar: " + kRefused},
    {"refused, the settings", Where::Refusing, {}, {}, false, kNoDisplay, "olvenar: " + kRefused},
    {"a window that is not there", Where::Live, {"-window-id", "12345"}, {}, false, kNoDisplay,
     "olvenar: hack mode: there is no window 0x3039 (12345) on display $D to draw into"},
    {"too many dots per inch", Where::Live, {"/s"}, {{"OLVENAR_DPI", "5000"}}, false, kUsage, kBadDpi + "'5000'"},
    {"dots per inch that are no number", Where::Live, {"/s"}, {{"OLVENAR_DPI", "abc"}}, false, kUsage,
     kBadDpi + "'abc'"},
    {"settings that cannot be read, the saver", Where::Live, {"/s"}, {}, true, kGuardianRefuses,
     "olvenar: the saver does not start, as its settings cannot be read: $F: not a plain file"},
};

TEST(Messages, EachNamesWhatFailedAndWhatToCheckOnceBeforeAnythingIsShown) {
    const TempDir dir;
    make_saver_dirs(dir);
    std::unique_ptr<XServer> live;
    std::unique_ptr<XClient> x;
    ASSERT_EQ(start_display(dir, 320, 240, live, x), "");
    write_cookie_file(dir / "cookie");
    std::string why;
    const std::unique_ptr<XServer> refusing =
        XServer::start(320, 240, dir / "xvfb-refusing.log", why, {"-auth", (dir / "cookie").string()});
    ASSERT_TRUE(refusing) << why;
    const std::map<Where, std::string> names{{Where::NoServer, unused_display()},
                                               {Where::Garbage, "garbage"},
                                               {Where::Refusing, refusing->display()},
                                               {Where::Live, live->display()}};
    const std::filesystem::path settings = dir / "config" / "olvenar" / "control.ini";

    for (const MessageCase& c : kCases) {
        SCOPED_TRACE(c.situation);
        const std::string& display = names.at(c.display);
        Environment env = saver_environment(dir, display);
        // No cookie: the refusing server says no.
        env["XAUTHORITY"] = (dir / "no-cookie").string();
        for (const auto& [name, value] : c.env) env[name] = value;
        if (c.settings_a_folder) std::filesystem::create_directory(settings);
        WindowWatch watch(live->display());

        ChildProcess program(OLVENAR_BIN, c.args, env, dir / "err");
        EXPECT_EQ(program.wait_for_exit(kWithin), c.exit_code) << program.err();
        const std::vector<std::string> lines = lines_of(program.err());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), filled(c.line, display, settings.string()));
        // Only a refusing server adds a line, its own reason, which Xlib prints: once.
        EXPECT_EQ(lines.size(), c.display == Where::Refusing ? 2u : 1u) << program.err();
        if (lines.size() == 2) {
            EXPECT_NE(lines.front(), lines.back());
        }
        EXPECT_FALSE(watch.any_made()) << "a window was made on the screen";
        std::filesystem::remove_all(settings);
    }
}

// Hack mode reads the settings and notes the intro it chose in them; a file that cannot be
// read is told once as such, and nothing is said of settings not saved.
TEST(Messages, UnreadableSettingsInHackModeAreToldOnceAndNothingIsSaidOfSaving) {
    const TempDir dir;
    make_saver_dirs(dir);
    std::unique_ptr<XServer> server;
    std::unique_ptr<XClient> x;
    ASSERT_EQ(start_display(dir, 320, 240, server, x), "");
    // A picture of many colours, which the intro wipes: its first step chooses the kind.
    const Picture desktop = test_pattern(x->width(), x->height());
    x->set_root_picture(desktop);
    const std::filesystem::path settings = dir / "config" / "olvenar" / "control.ini";
    std::filesystem::create_directory(settings);

    ChildProcess program(OLVENAR_BIN, {"-root"}, saver_environment(dir, server->display()), dir / "err");
    EXPECT_TRUE(eventually([&] { return x->screenshot() != desktop || !program.running(); }, kWithin))
        << "the intro never started";
    ASSERT_TRUE(program.running()) << program.err();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_for_exit(kWithin), 128 + SIGTERM);
    EXPECT_EQ(program.err(),
              "olvenar: cannot read the settings, so the defaults apply: " + settings.string() + ": not a plain file\n");
}

}  // namespace
}  // namespace display_test
