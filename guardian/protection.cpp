#include "protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace guardian {
namespace {

constexpr const char* kFile = "control.ini";
constexpr const char* kSection = "Screen Saver.Olvenar Dad4";
constexpr const char* kKey = "PWProtected";
constexpr off_t kMaxSize = 16 << 20;  // the store reads no larger profile

// Whether the file can be read as it stands; the reason when it is there and cannot.
std::optional<std::string> problem_with(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return file.string() + ": " + std::strerror(errno);
    }
    if (!S_ISREG(st.st_mode)) return file.string() + ": not a plain file";
    if (st.st_size > kMaxSize) return file.string() + ": over 16 MiB, not a profile";
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return file.string() + ": " + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
}

}  // namespace

Protection::Protection(std::filesystem::path dir) : file_(dir / kFile), store_(std::move(dir)) {}

std::optional<std::string> Protection::unreadable() const { return problem_with(file_); }

bool Protection::read() {
    struct stat st {};
    const bool there = ::stat(file_.c_str(), &st) == 0;
    // Gone, emptied, or unusable: what was read before stands.
    if (!there || st.st_size == 0 || problem_with(file_)) return on_;
    const auto value = store_.get(kFile, kSection, kKey);
    // Taken away between the look and the read.
    if (!value && (::stat(file_.c_str(), &st) != 0 || st.st_size == 0)) return on_;
    on_ = static_cast<std::uint16_t>(plat::parse_profile_int(value.value_or("0"))) != 0;
    return on_;
}

}  // namespace guardian
