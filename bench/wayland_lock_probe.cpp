// Measures the saver as a session lock under sway headless (two outputs, 800x600 and
// 640x480), beside swaylock in the same rounds: the time from its start until every output
// shows the locker and nothing of the desktop, the CPU of the locker and of the compositor
// over ten seconds of the clock, the locker's peak memory; and the saver's time from a
// SIGKILL of its drawing process until a new one has every output again.
//   olvenar-wayland-lock-probe OLVENAR TEST_DESKTOP [ROUNDS]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

#include "compositor.h"
#include "desktop_picture.h"
#include "eventually.h"
#include "saver_env.h"
#include "wl_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using display_test::ChildProcess;
using display_test::eventually;
using wayland_test::Picture;

constexpr auto kClockWindow = 10s;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The process and its children, as /proc tells them.
std::vector<pid_t> tree_of(pid_t pid) {
    std::vector<pid_t> all{pid};
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child; children >> child;) {
        const auto below = tree_of(child);
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

// CPU seconds of the processes, every thread's, to the nanosecond (schedstat's time on a
// CPU): the clock's few milliseconds a second are below the ticks of /proc/PID/stat.
double cpu_seconds(const std::vector<pid_t>& pids) {
    double ns = 0;
    for (const pid_t pid : pids) {
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
            std::ifstream schedstat(task.path() / "schedstat");
            double on_cpu = 0;
            if (schedstat >> on_cpu) ns += on_cpu;
        }
    }
    return ns / 1e9;
}

// Peak resident memory of the processes, added up, in KiB.
long peak_kib(const std::vector<pid_t>& pids) {
    long total = 0;
    for (const pid_t pid : pids) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmHWM:")) total += std::stol(line.substr(6));
    }
    return total;
}

struct Figures {
    std::map<std::string, std::vector<double>> values;
    void add(const std::string& name, double v) { values[name].push_back(v); }
    void print() const {
        for (const auto& [name, v] : values) {
            std::vector<double> sorted = v;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t n = sorted.size();
            const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
            std::printf("%-38s median %8.2f  range %8.2f .. %8.2f  (%zu runs)\n", name.c_str(), median, sorted.front(),
                        sorted.back(), n);
        }
    }
};

class Round {
public:
    Round(const std::string& desktop_program, const display_test::TempDir& dir) : desktop_log_(dir / "desktop.log") {
        std::string why;
        compositor_ = wayland_test::Compositor::start_sway(
            dir, {{800, 600}, {640, 480}}, why,
            "assign [app_id=\"olvenar-test-desktop-HEADLESS-1\"] output HEADLESS-1\n"
            "assign [app_id=\"olvenar-test-desktop-HEADLESS-2\"] output HEADLESS-2\n");
        if (!compositor_) throw std::runtime_error(why);
        client_ = wayland_test::WaylandClient::connect(compositor_->socket());
        if (!client_ || !client_->offers("ext_session_lock_manager_v1"))
            throw std::runtime_error("sway 1.10 or later with ext-session-lock not found");
        desktop_ = std::make_unique<ChildProcess>(desktop_program, std::vector<std::string>{desktop_log_.string()},
                                                  compositor_->environment(), dir / "desktop.err");
        const bool up = eventually(
            [&] {
                desktop_shots_.clear();
                for (const auto& o : client_->outputs()) desktop_shots_.push_back(desktop_picture(o.width, o.height, o.name));
                return desktop_shots_.size() == 2 && client_->screenshots() == desktop_shots_;
            },
            20s);
        if (!up) throw std::runtime_error("the desktop did not come up");
    }

    // Every output shows the locker: the desktop has lost the keyboard to it and turned loud
    // (tests/wayland/desktop.cpp), and no output shows that. The saver's lock shows the
    // desktop's picture until its first tick: that is its frame, not the desktop's.
    bool covered() {
        std::ifstream log(desktop_log_);
        bool loud = false;
        for (std::string line; std::getline(log, line);) loud = loud || line == "loud 2";
        if (!loud) return false;
        const auto shots = client_->screenshots();
        return shots.size() == desktop_shots_.size() &&
               std::none_of(shots.begin(), shots.end(), [](const Picture& p) { return display_test::pixels_of(p, 0xFF00FF) > 0; });
    }
    // Some output shows sway's colour for a lock whose locker died.
    bool abandoned() {
        for (const Picture& shot : client_->screenshots())
            if (display_test::pixels_of(shot, 0xFF0000) > static_cast<int>(shot.pixels.size()) / 2) return true;
        return false;
    }

    // Starts the locker and measures it; false when it did not lock.
    bool measure(const std::string& name, ChildProcess& locker, Figures& figures) {
        const auto start = Clock::now();
        if (!eventually([&] { return !locker.running() || covered(); }, 20s) || !locker.running()) return false;
        figures.add(name + " start to locked, ms", ms_since(start));
        std::this_thread::sleep_for(1s);
        const auto pids = tree_of(locker.pid());
        const double locker_before = cpu_seconds(pids), sway_before = cpu_seconds({compositor_->pid()});
        std::this_thread::sleep_for(kClockWindow);
        const double seconds = std::chrono::duration<double>(kClockWindow).count();
        figures.add(name + " CPU, % of a core", 100 * (cpu_seconds(pids) - locker_before) / seconds);
        figures.add(name + " sway's CPU meanwhile, %", 100 * (cpu_seconds({compositor_->pid()}) - sway_before) / seconds);
        figures.add(name + " peak memory, MiB", static_cast<double>(peak_kib(tree_of(locker.pid()))) / 1024);
        return true;
    }

    // SIGKILL of the saver's drawing process: the time until a new one holds every output.
    bool fault_to_lock(ChildProcess& saver, Figures& figures) {
        const auto tree = tree_of(saver.pid());
        if (tree.size() < 2) return false;
        const pid_t drawing = tree[1];
        ::kill(drawing, SIGKILL);
        const auto killed = Clock::now();
        const bool again = eventually(
            [&] {
                const auto now = tree_of(saver.pid());
                return now.size() >= 2 && now[1] != drawing && !abandoned() && covered();
            },
            20s);
        if (again) figures.add("olvenar SIGKILL to the new lock, ms", ms_since(killed));
        return again;
    }

    wayland_test::WaylandClient& client() { return *client_; }
    const wayland_test::Compositor& compositor() const { return *compositor_; }

private:
    std::filesystem::path desktop_log_;
    std::unique_ptr<wayland_test::Compositor> compositor_;
    std::unique_ptr<wayland_test::WaylandClient> client_;
    std::unique_ptr<ChildProcess> desktop_;
    std::vector<Picture> desktop_shots_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OLVENAR TEST_DESKTOP [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string olvenar = argv[1], desktop = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    Figures figures, warm_up;
    // The font library's answers kept from round to round, as a user's are: a first round,
    // not counted, fills them.
    const display_test::TempDir cache;
    try {
        for (int round = 0; round <= rounds; ++round) {
            Figures& kept = round == 0 ? warm_up : figures;
            // swaylock and the saver by turns, each on a compositor of its own.
            {
                display_test::TempDir dir;
                Round r(desktop, dir);
                ChildProcess swaylock("swaylock", {"--color", "000000"}, r.compositor().environment(), dir / "swaylock.err");
                if (!r.measure("swaylock", swaylock, kept)) throw std::runtime_error("swaylock did not lock: " + swaylock.err());
            }
            display_test::TempDir dir;
            Round r(desktop, dir);
            display_test::make_saver_dirs(dir);
            // The clock from the start, as the saver runs after its intro; no protection.
            std::ofstream(dir / "config" / "olvenar" / "control.ini") << display_test::settings(-3, 250);
            auto env = display_test::saver_environment(dir, "");
            env["WAYLAND_DISPLAY"] = r.compositor().socket();
            env["LSAN_OPTIONS"] = "";
            env["XDG_CACHE_HOME"] = cache.path().string();
            ChildProcess saver(olvenar, {"/s"}, env, dir / "saver.err");
            if (!r.measure("olvenar", saver, kept)) throw std::runtime_error("olvenar did not lock: " + saver.err());
            if (!r.fault_to_lock(saver, kept)) throw std::runtime_error("no new saver after a fault: " + saver.err());
            r.client().key("space");
            if (saver.wait_for_exit(20s) != 0) throw std::runtime_error("olvenar did not end on a key: " + saver.err());
            std::fprintf(stderr, round == 0 ? "warm-up round done\n" : "round %d of %d done\n", round, rounds);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    figures.print();
    return 0;
}
