// What reading a profile file and writing one share: the bounded read of a file as found,
// and the descriptor that holds it. Inside the kernel only.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "kernel/file_descriptor.h"
#include "kernel/profile_store.h"

namespace plat {

// Far beyond any real profile; a bigger file is not one of ours and is neither read nor rewritten.
constexpr std::size_t max_file_size = 16u << 20;

std::string because(const std::filesystem::path& path, int error);
// What a failed call's errno means to the user; no rights count as `denied`.
WriteFailure failure_of(int error, WriteFailure denied);
WriteError write_error(std::string_view doing, const std::filesystem::path& path, int error, WriteFailure denied);
// A store without a folder (no home to put one in) reaches no file rather than the working one.
std::optional<std::filesystem::path> path_in(const std::filesystem::path& dir, std::string_view file);

// A file as found: absent, or present with its bytes and its state when it was read.
struct Existing {
    bool present = false;
    std::string bytes;
    struct stat st {};
    Fd fd;
};

// The reason when the file is there but cannot be used: unreadable, not a plain file, too big.
Result<Existing, WriteError> load(const std::filesystem::path& path);

}  // namespace plat
