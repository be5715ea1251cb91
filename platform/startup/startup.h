// The platform's start-up: makes the platform state and calls the program's entry once.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "backend/backend.h"

namespace plat {

struct StartOptions {
    std::string command_line;         // the program's arguments joined by single blanks
    std::filesystem::path profile_dir;  // where control.ini lives
    std::filesystem::path instance_lock;  // held by every running instance
    std::set<std::string> failing;      // platform calls made to fail, for tests
};

// The platform calls that can be made to fail.
const std::set<std::string>& failable_calls();

// Runs the program to its end and returns its exit code.
int run_program(Backend& backend, const StartOptions& options);

}  // namespace plat
