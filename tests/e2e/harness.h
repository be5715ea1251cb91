// Runs the headless driver the way a user would and reads back its pictures and files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace e2e {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    friend bool operator==(const Picture&, const Picture&) = default;
};

std::optional<Picture> read_picture(const std::filesystem::path& file);
bool write_picture(const std::filesystem::path& file, const Picture& picture);
// A picture of random pixels, the same for the same seed.
Picture noise_picture(int width, int height, std::uint32_t seed);

struct RunResult {
    int exit_code = -1;
    std::string err;
};

// A fresh folder for one test, removed afterwards.
struct TempDir : support::TempFolder {
    TempDir() : TempFolder("olvenar-e2e") {}
};

// Runs a program with arguments, TZ=UTC and the given extra environment; waits for it.
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {});
RunResult run_headless(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// Runs the program in configure mode (the empty command line unless words are given) with
// the profile in dir; the events, "key NAME" or "type TEXT" lines, come 200 ms apart. Where
// the program was still waiting when they ran out (exit 124), err says so first.
RunResult run_configure(const TempDir& dir, const std::vector<std::string>& events,
                        const std::vector<std::string>& options = {}, const std::vector<std::string>& words = {},
                        const std::vector<std::string>& env = {});

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);

// The run-time library's generator, as the program must use it.
struct Generator {
    std::uint32_t state;
    explicit Generator(std::uint32_t seed) : state(seed) {}
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// Seconds since 1970 of a UTC time written YYYY-MM-DDTHH:MM:SS.
std::int64_t utc_seconds(const std::string& when);

}  // namespace e2e
