// What a display test gives the saver it starts: a folder of its own for the profile and
// the instance lock, and an environment that sends it to the test's X server only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "child_process.h"
#include "temp_folder.h"
#include "x_client.h"
#include "x_server.h"

namespace display_test {

// A fresh folder for one test, removed afterwards.
struct TempDir : support::TempFolder {
    TempDir() : TempFolder("olvenar-display") {}
};

// Starts the test's own X server and connects the test's client to it, before anything else
// talks to it (the server resets when its last client goes). Empty, or why it failed.
inline std::string start_display(const TempDir& dir, int width, int height, std::unique_ptr<XServer>& server,
                                 std::unique_ptr<XClient>& client) {
    std::string why;
    server = XServer::start(width, height, dir / "xvfb.log", why);
    if (!server) return why;
    client = XClient::connect(server->display());
    return client ? "" : "cannot connect to " + server->display();
}

// The folders the saver's environment names: the profile's and a private runtime folder.
inline void make_saver_dirs(const TempDir& dir) {
    std::filesystem::create_directories(dir / "config" / "olvenar");
    std::filesystem::create_directories(dir / "run");
    std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
}

// The variables that would send the saver elsewhere are cleared, the profile, the cache and
// the instance lock are the test's own.
inline Environment saver_environment(const TempDir& dir, const std::string& display) {
    return {{"DISPLAY", display},
            {"WAYLAND_DISPLAY", ""},
            {"OLVENAR_WINDOWED", ""},
            {"XDG_CONFIG_HOME", (dir / "config").string()},
            {"XDG_RUNTIME_DIR", (dir / "run").string()},
            {"XDG_CACHE_HOME", (dir / "cache").string()}};
}

// control.ini with the collection's intro kind and the saver's tick interval.
inline std::string settings(int intro_type, int speed_ms) {
    return "[Screen Saver.Olvenar]\nintroType=" + std::to_string(intro_type) + "\n[Screen Saver.Olvenar Dad4]\nSpeed=" +
           std::to_string(speed_ms) + "\n";
}

// Protection on, with the password "geheim", upper-cased and scrambled as the collection
// stores it: to follow settings().
inline const std::string kProtected = "PWProtected=1\n[ScreenSaver]\nPassword=C..Olb\n";

// The first child of a process: the saver under its guardian, the drawing process under the
// Wayland supervisor; 0 while it has none.
inline pid_t first_child(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t pid = 0;
    children >> pid;
    return pid;
}

}  // namespace display_test
