// The platform's start-up: makes the platform state and calls the program's entry once.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "backend/backend.h"
#include "kernel/failable.h"
#include "kernel/product.h"
#include "kernel/profile_overrides.h"
#include "kernel/resources.h"
#include "startup/hack_mode.h"
#include "win.h"

namespace plat {

using ProgramEntry = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// The program to run: its entry, the module its instance names, what the user knows it by,
// and what its hack mode's options set.
struct ProgramModule {
    ProgramEntry entry = nullptr;
    const ResourceTable* resources = nullptr;
    Product product;
    std::span<const HackSetting> hack_settings;
};

struct StartOptions {
    ProgramModule program;
    std::string command_line;         // the program's arguments joined by single blanks
    std::filesystem::path profile_dir;  // where control.ini lives
    std::filesystem::path instance_lock;  // held by every running instance
    bool remove_instance_lock = false;    // made for this run only: removed at its end
    FailSet failing;                    // platform calls made to fail, for tests
    std::vector<ProfileOverride> settings;  // stand in front of control.ini for this run
    // A guarded run: look-ups in a profile file that has become unusable answer from its
    // last good reading, so breaking control.ini cannot switch the password off.
    bool hold_last_reading = false;
    // A profile file as it was last read well elsewhere, for the holding above.
    struct Reading {
        std::string file;
        std::string bytes;
    };
    std::optional<Reading> last_reading;
};

// Runs the program to its end and returns its exit code.
int run_program(Backend& backend, const StartOptions& options);

}  // namespace plat
