#include "gdi/face_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "kernel/product.h"
#include "kernel/xdg_folders.h"

namespace plat::fontdetail {

namespace {

namespace fs = std::filesystem;

// The first line of the file; another version's file is read as empty and replaced.
constexpr std::string_view kMagic = "olvenar faces 1\n";
constexpr std::size_t kMaxFile = 1 << 20;
// The clock's face, the system font, a few the Font dialog showed: more is never needed.
constexpr std::size_t kMaxAnswers = 64;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Reads the file's records; any slip makes the whole file count as damaged.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool at_end() const { return rest_.empty(); }
    bool literal(std::string_view s) {
        if (!rest_.starts_with(s)) return false;
        rest_.remove_prefix(s.size());
        return true;
    }
    bool number(std::int64_t& out) {
        const auto [end, ec] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), out);
        if (ec != std::errc() || end == rest_.data()) return false;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }
    // A text as its length, a colon and its bytes, so that any byte may be in it.
    bool text(std::string& out) {
        std::int64_t length = 0;
        if (!number(length) || !literal(":") || length < 0 || static_cast<std::uint64_t>(length) > rest_.size())
            return false;
        out.assign(rest_.substr(0, static_cast<std::size_t>(length)));
        rest_.remove_prefix(static_cast<std::size_t>(length));
        return true;
    }
    bool state(PathState& out) { return number(out.mtime_ns) && literal(" ") && number(out.size); }

private:
    std::string_view rest_;
};

void put_text(std::string& out, std::string_view s) {
    out += std::to_string(s.size());
    out += ':';
    out += s;
}

void put_state(std::string& out, const PathState& s) {
    out += std::to_string(s.mtime_ns);
    out += ' ';
    out += std::to_string(s.size);
}

std::optional<std::string> read_own_file(const fs::path& file) {
    const Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size > static_cast<off_t>(kMaxFile))
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The folder, or the nearest of its parents that is there already.
std::optional<struct stat> nearest_existing(fs::path dir) {
    for (;;) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0) return st;
        if (errno != ENOENT || !dir.has_parent_path() || dir.parent_path() == dir) return std::nullopt;
        dir = dir.parent_path();
    }
}

}  // namespace

PathState state_of(const std::string& path) {
    struct stat st {};
    // A pipe or a device is no font and no folder of them: opening one could block.
    if (::stat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return {};
    return {static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_size)};
}

FaceCache::FaceCache(fs::path file) : file_(std::move(file)) {
    if (file_.empty() || !load()) {
        watched_.clear();
        answers_.clear();
        return;
    }
    const auto unchanged = [](const Watched& w) { return state_of(w.path) == w.state; };
    current_ = environment_ == match_environment() && std::all_of(watched_.begin(), watched_.end(), unchanged);
}

bool FaceCache::load() {
    const std::optional<std::string> bytes = read_own_file(file_);
    if (!bytes) return false;
    Reader in(*bytes);
    if (!in.literal(kMagic) || !in.literal("E ") || !in.text(environment_) || !in.literal("\n")) return false;
    while (in.literal("W ")) {
        Watched w;
        if (!in.state(w.state) || !in.literal(" ") || !in.text(w.path) || !in.literal("\n")) return false;
        watched_.push_back(std::move(w));
    }
    while (in.literal("F ")) {
        Answer a;
        std::int64_t index = 0;
        if (!in.state(a.file) || !in.literal(" ") || !in.number(index) || !in.literal(" ") || !in.text(a.key) ||
            !in.literal(" ") || !in.text(a.where.file) || !in.literal("\n"))
            return false;
        if (index < 0 || index > INT32_MAX || !a.where.file.starts_with('/') || answers_.size() == kMaxAnswers)
            return false;
        a.where.index = static_cast<int>(index);
        answers_.push_back(std::move(a));
    }
    return in.at_end();
}

std::optional<FaceLocation> FaceCache::find(const std::string& key) const {
    if (!current_) return std::nullopt;
    for (const Answer& a : answers_) {
        if (a.key != key) continue;
        if (a.file.mtime_ns < 0 || state_of(a.where.file) != a.file) return std::nullopt;
        return a.where;
    }
    return std::nullopt;
}

void FaceCache::restart(const std::vector<std::string>& watched) {
    environment_ = match_environment();
    watched_.clear();
    // Kept in memory only, the answers need no paths: they last no longer than the matcher.
    if (!file_.empty())
        for (const std::string& path : watched) watched_.push_back({path, state_of(path)});
    answers_.clear();
    current_ = true;
}

void FaceCache::remember(const std::string& key, const FaceLocation& where) {
    if (!current_) return;
    const PathState file = state_of(where.file);
    if (file.mtime_ns < 0) return;
    std::erase_if(answers_, [&](const Answer& a) { return a.key == key; });
    answers_.insert(answers_.begin(), {key, where, file});
    if (answers_.size() > kMaxAnswers) answers_.resize(kMaxAnswers);
    save();
}

void FaceCache::save() const {
    if (file_.empty() || !file_.is_absolute()) return;
    std::string out(kMagic);
    out += "E ";
    put_text(out, environment_);
    out += '\n';
    for (const Watched& w : watched_) {
        out += "W ";
        put_state(out, w.state);
        out += ' ';
        put_text(out, w.path);
        out += '\n';
    }
    for (const Answer& a : answers_) {
        out += "F ";
        put_state(out, a.file);
        out += ' ';
        out += std::to_string(a.where.index);
        out += ' ';
        put_text(out, a.key);
        out += ' ';
        put_text(out, a.where.file);
        out += '\n';
    }
    // Written whole beside the file and renamed over it, so a reader sees the old file or the
    // new one. Not flushed to the disk: what a crash leaves is read as damaged and replaced.
    std::string temp = (file_.parent_path() / ("." + file_.filename().string() + ".XXXXXX")).string();
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return;
    if (::fchmod(fd.get(), 0600) != 0 || !write_all(fd.get(), out) || !fd.close() ||
        ::rename(temp.c_str(), file_.c_str()) != 0)
        ::unlink(temp.c_str());
}

fs::path face_cache_file() {
    if (!has_product()) return {};
    const fs::path dir = default_cache_dir();
    if (dir.empty() || dir.is_relative()) return {};
    // Root keeps answers only in a folder of its own: from one of a user's (a home kept by
    // sudo) it would take the files to open from what that user wrote. The folders made
    // below its own are its own too.
    if (::geteuid() == 0) {
        const std::optional<struct stat> st = nearest_existing(dir);
        if (!st || st->st_uid != 0) return {};
    }
    if (!make_private_folders(dir)) return {};
    return dir / "faces";
}

}  // namespace plat::fontdetail
