/*
 * Runs a headless sway or weston as a child process for tests and hands out the environment
 * through which clients reach it. Both starters first make a Compositor, whose constructor creates
 * a private runtime folder, then launch the program with that folder and wait until its sockets
 * appear there. A start that fails gives null and puts the reason in why. The object owns the
 * process: destroying it ends the compositor.
 */
#include "compositor.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>

#include "eventually.h"

namespace wayland_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A limit and not a delay: the waits below also end as soon as the sockets are there or the
// process has exited.
constexpr auto kStartUp = 20s;
// A user other than root to run a compositor that refuses root (Debian 12's sway): nobody.
constexpr uid_t kUnprivilegedUser = 65534;

// The first socket the compositor made in the folder whose name starts with prefix (not its
// lock file); empty while there is none.
std::string socket_in(const fs::path& dir, const std::string& prefix) {
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty loop instead of an exception, so the
    // caller can simply ask again later.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && entry.is_socket(ec)) return entry.path().string();
    }
    return {};
}

// Reads what a short-lived program prints.
std::string output_of(const std::string& command) {
    // The deleter closes the pipe and collects the child on every way out; it is not called for a
    // null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return {};
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
    return text;
}

// Changes the path alone, not what is inside it. A failure is printed and the start goes on.
void give_to(const fs::path& path, uid_t user) {
    if (::chown(path.c_str(), user, user) != 0) std::perror(path.c_str());
}

}  // namespace

// Gives major and minor as numbers, so that 1.10 compares as later than 1.8, which it would not as
// text. Nullopt means sway is not on the path or printed no version.
std::optional<std::pair<int, int>> sway_version() {
    if (!display_test::find_on_path("sway")) return std::nullopt;
    std::smatch m;
    // Needs a name of its own: the matches in m point into this string and are read after the
    // search.
    const std::string text = output_of("sway --version 2>/dev/null");
    if (!std::regex_search(text, m, std::regex(R"(version (\d+)\.(\d+))"))) return std::nullopt;
    return std::pair{std::stoi(m[1]), std::stoi(m[2])};
}

std::unique_ptr<Compositor> Compositor::start_sway(const fs::path& dir, const std::vector<OutputSize>& outputs,
                                                   std::string& why, const std::string& extra_config) {
    const auto version = sway_version();
    if (!version) {
        why = "sway is not installed";
        return nullptr;
    }
    std::unique_ptr<Compositor> c(new Compositor(dir));
    const fs::path config = dir / "sway.config";
    {
        // The inner block closes the stream, so the whole config is on disk before sway is started
        // with it.
        std::ofstream out(config);
        out << "xwayland disable\n";
        int x = 0;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            // Outputs stand side by side from the left: widths of 800 and 600 put HEADLESS-1 at 0
            // and HEADLESS-2 at 800. The names count from 1, hence i + 1.
            out << "output HEADLESS-" << i + 1 << " mode " << outputs[i].width << "x" << outputs[i].height
                << " position " << x << " 0 scale 1\n";
            x += outputs[i].width;
        }
        out << "default_border none\nfocus_follows_mouse no\n" << extra_config;
    }
    std::vector<std::string> args{"-c", config.string()};
    std::string program = "sway";
    // Sway before 1.8 refuses to run as root: there it runs as a user of no rights.
    if (::geteuid() == 0 && *version < std::pair{1, 8}) {
        give_to(c->runtime_dir_, kUnprivilegedUser);
        give_to(config, kUnprivilegedUser);
        // The other user may pass through dir to reach the config and the runtime folder by path,
        // but may not list it.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const std::string id = std::to_string(kUnprivilegedUser);
        // Put in front of the arguments already there, so setpriv gets its own options, then sway,
        // then sway's -c and config.
        args.insert(args.begin(), {"--reuid=" + id, "--regid=" + id, "--clear-groups", "sway"});
        program = "setpriv";
    }
    display_test::Environment env{{"WLR_BACKENDS", "headless"},
                                  {"WLR_RENDERER", "pixman"},
                                  {"WLR_HEADLESS_OUTPUTS", std::to_string(outputs.size())},
                                  {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                  {"XDG_RUNTIME_DIR", c->runtime_dir_.string()},
                                  {"WAYLAND_DISPLAY", ""},
                                  {"DISPLAY", ""},
                                  {"SWAYSOCK", ""},
                                  {"HOME", dir.string()}};
    c->process_ = std::make_unique<display_test::ChildProcess>(program, args, env, dir / "sway.log");
    // Up once it accepts clients and commands.
    display_test::eventually(
        [&] {
            c->socket_ = socket_in(c->runtime_dir_, "wayland-");
            c->ipc_socket_ = socket_in(c->runtime_dir_, "sway-ipc.");
            // Both sockets are needed, one for clients and one for swaymsg. An exited process ends
            // the wait too, since no socket will come any more.
            return !c->process_->running() || (!c->socket_.empty() && !c->ipc_socket_.empty());
        },
        kStartUp);
    if (c->socket_.empty() || c->ipc_socket_.empty()) {
        // The process's output is read here because returning destroys c and the process with it.
        why = "sway did not come up: " + c->process_->err();
        return nullptr;
    }
    return c;
}

// Has no command socket: ipc_socket_ stays empty, so swaymsg is of use only with a sway.
std::unique_ptr<Compositor> Compositor::start_weston(const fs::path& dir, OutputSize output, std::string& why) {
    if (!display_test::find_on_path("weston")) {
        why = "weston is not installed";
        return nullptr;
    }
    std::unique_ptr<Compositor> c(new Compositor(dir));
    const std::vector<std::string> args{"--backend=headless", "--socket=wayland-weston", "--idle-time=0",
                                        "--width=" + std::to_string(output.width),
                                        "--height=" + std::to_string(output.height), "--no-config"};
    c->process_ = std::make_unique<display_test::ChildProcess>(
        "weston", args,
        display_test::Environment{{"XDG_RUNTIME_DIR", c->runtime_dir_.string()}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}},
        dir / "weston.log");
    display_test::eventually(
        [&] {
            c->socket_ = socket_in(c->runtime_dir_, "wayland-weston");
            return !c->process_->running() || !c->socket_.empty();
        },
        kStartUp);
    if (c->socket_.empty()) {
        why = "weston did not come up: " + c->process_->err();
        return nullptr;
    }
    return c;
}

Compositor::Compositor(const fs::path& dir) : runtime_dir_(dir / "wayland-run") {
    fs::create_directories(runtime_dir_);
    // Only the owner may enter, as the XDG rules ask of a runtime directory.
    fs::permissions(runtime_dir_, fs::perms::owner_all);
}

Compositor::~Compositor() {
    // Relies on process_ being set: the starters return either before they make the Compositor or
    // after the launch. It gets five seconds to end by itself before it is killed.
    process_->signal(SIGTERM);
    if (!process_->wait_for_exit(5s)) process_->signal(SIGKILL);
}

display_test::Environment Compositor::environment() const {
    // The socket is given by its path, not its bare name. The blank DISPLAY keeps clients from
    // turning to an X server of the session the tests run in.
    return {{"WAYLAND_DISPLAY", socket_},
            {"XDG_RUNTIME_DIR", runtime_dir_.string()},
            {"SWAYSOCK", ipc_socket_},
            {"DISPLAY", ""}};
}

int Compositor::swaymsg(const std::vector<std::string>& command) const {
    return display_test::run_to_end("swaymsg", command, environment());
}

}  // namespace wayland_test
