#include "xscreensaver_join.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/result.h"
#include "kernel/file_replace.h"
#include "kernel/profile_lock.h"
#include "kernel/xdg_folders.h"
#include "xscreensaver_programs.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Far beyond any real preferences file; a bigger one is not edited.
constexpr std::size_t kMaxFile = 16u << 20;
// A new file holds nothing secret, but nobody else needs to read it.
constexpr mode_t kNewFileMode = 0600;
// Another program (xscreensaver-settings) that writes the file meanwhile: read it again.
constexpr int kAttempts = 3;

const std::array<fs::path, 2> kAppDefaults = {"/etc/X11/app-defaults/XScreenSaver",
                                              "/usr/share/X11/app-defaults/XScreenSaver"};

constexpr std::string_view kNewFileHead =
    "# XScreenSaver Preferences File\n"
    "# Made by olvenar --add-to-xscreensaver: xscreensaver's own list of screen savers, and\n"
    "# Olvenar: Dad 4 at its end. xscreensaver takes every other setting from its defaults.\n"
    "\n";

std::string because(const fs::path& path, int error) { return path.string() + ": " + std::strerror(error); }

struct Contents {
    bool present = false;
    std::string bytes;
    struct stat st {};
};

// Whose file is read: xscreensaver's defaults (Debian links them to one of two variants),
// or the user's own, as the links lead, to be changed.
enum class Reading { defaults, own };

// The file as it is; never one that is not a plain file, nor another user's, which this
// user's command must not change (a link into a folder of someone else's, say).
plat::Result<Contents> read_file(const fs::path& path, Reading reading) {
    Contents out;
    const bool own_only = reading == Reading::own;
    // Non-blocking so a FIFO in the file's place cannot hang the open; the user's path is
    // already where its links lead, so a link found there now is refused.
    const plat::Fd fd(plat::open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | (own_only ? O_NOFOLLOW : 0)));
    if (!fd) {
        if (errno == ENOENT) return out;
        return plat::failed(because(path, errno));
    }
    if (::fstat(fd.get(), &out.st) != 0) return plat::failed(because(path, errno));
    if (!S_ISREG(out.st.st_mode)) return plat::failed(path.string() + ": not a plain file");
    if (own_only && out.st.st_uid != ::geteuid()) return plat::failed(path.string() + ": belongs to another user");
    if (static_cast<std::uintmax_t>(out.st.st_size) > kMaxFile)
        return plat::failed(path.string() + ": over 16 MiB, not a preferences file");
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return plat::failed(because(path, errno));
        if (n == 0) break;
        if (out.bytes.size() + static_cast<std::size_t>(n) > kMaxFile)
            return plat::failed(path.string() + ": over 16 MiB, not a preferences file");
        out.bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    out.present = true;
    return out;
}

// The defaults' list, from the first app-defaults file that has one.
plat::Result<std::string> defaults_list(const JoinPlaces& places) {
    for (const fs::path& path : places.app_defaults) {
        const auto read = read_file(path, Reading::defaults);
        if (!read || !read->present) continue;
        if (auto list = default_programs(read->bytes)) return std::move(*list);
    }
    std::string tried;
    for (const fs::path& path : places.app_defaults) tried += (tried.empty() ? "" : ", ") + path.string();
    return plat::failed("xscreensaver's defaults (" + tried + ") are not installed, so " + places.file.string() +
                        " cannot be made: is xscreensaver installed?");
}

// Puts the new bytes in place of the file as it was read, unless it changed since.
enum class Replaced { done, changed, failed };

Replaced replace(const fs::path& target, const Contents& was, const std::string& bytes, std::string& why) {
    const fs::path dir = target.parent_path();
    // A new file goes only into a folder of the user's own (a link may lead elsewhere).
    struct stat folder {};
    if (!was.present && (::stat(dir.c_str(), &folder) != 0 || folder.st_uid != ::geteuid())) {
        why = dir.string() + ": the folder belongs to another user";
        return Replaced::failed;
    }
    plat::TempFile temp(target.string() + ".XXXXXX");
    if (!temp) {
        why = "cannot make a temporary file in " + because(dir, errno);
        return Replaced::failed;
    }
    if (was.present && !plat::keep_owner(temp.fd(), was.st, target, why)) return Replaced::failed;
    if (!temp.fill(bytes, was.present ? was.st.st_mode & 07777 : kNewFileMode)) {
        why = "cannot write a temporary file in " + because(dir, errno);
        return Replaced::failed;
    }
    struct stat now {};
    const bool there = ::lstat(target.c_str(), &now) == 0;
    if (there != was.present || (there && !plat::same_file_state(now, was.st))) return Replaced::changed;
    if (!temp.rename_to(target)) {
        why = because(target, errno);
        return Replaced::failed;
    }
    plat::sync_dir(dir);
    return Replaced::done;
}

enum class Change { add, remove };

int join(const JoinPlaces& places, Change change, std::FILE* out, std::FILE* err) {
    if (places.file.empty()) {
        std::fputs("olvenar: no home folder (HOME is not an absolute path and the user has none)\n", err);
        return kJoinFailed;
    }
    std::string why;
    const auto target = plat::write_target(places.file, why);
    if (!target) {
        std::fprintf(err, "olvenar: cannot follow %s: %s\n", places.file.c_str(), why.c_str());
        return kJoinFailed;
    }
    const std::string shown = places.file.string();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const auto read = read_file(*target, Reading::own);
        if (!read) {
            std::fprintf(err, "olvenar: %s not changed: %s\n", shown.c_str(), read.error().reason.c_str());
            return kJoinFailed;
        }
        ProgramsEdit edit{};
        if (change == Change::remove) {
            edit = remove_saver(read->bytes);
        } else {
            std::string list;
            if (!has_programs(read->bytes)) {
                auto defaults = defaults_list(places);
                if (!defaults) {
                    std::fprintf(err, "olvenar: %s\n", defaults.error().reason.c_str());
                    return kJoinNoXScreenSaver;
                }
                list = std::move(*defaults);
            }
            edit = add_saver(read->present ? std::string_view(read->bytes) : kNewFileHead, list);
        }
        switch (edit.listing) {
        case Listing::kept:
            std::fprintf(out, "olvenar: \"Olvenar: Dad 4\" is already in the programs of %s\n", shown.c_str());
            return 0;
        case Listing::kept_off:
            std::fprintf(out,
                         "olvenar: \"Olvenar: Dad 4\" is already in the programs of %s, turned off there (tick it in "
                         "xscreensaver-settings)\n",
                         shown.c_str());
            return 0;
        case Listing::absent:
            std::fprintf(out, "olvenar: \"Olvenar: Dad 4\" is not in the programs of %s: nothing to remove\n",
                         read->present ? shown.c_str() : (shown + " (there is no such file)").c_str());
            return 0;
        case Listing::added:
        case Listing::removed:
            break;
        }
        switch (replace(*target, *read, edit.bytes, why)) {
        case Replaced::changed:
            continue;
        case Replaced::failed:
            std::fprintf(err, "olvenar: %s not changed: %s\n", shown.c_str(), why.c_str());
            return kJoinFailed;
        case Replaced::done:
            break;
        }
        if (edit.listing == Listing::removed)
            std::fprintf(out, "olvenar: removed \"Olvenar: Dad 4\" from the programs of %s\n", shown.c_str());
        else if (read->present)
            std::fprintf(out, "olvenar: added \"Olvenar: Dad 4\" to the programs of %s\n", shown.c_str());
        else
            std::fprintf(out, "olvenar: made %s from xscreensaver's defaults, with \"Olvenar: Dad 4\" in its programs\n",
                         shown.c_str());
        return 0;
    }
    std::fprintf(err, "olvenar: %s not changed: another program kept writing it; try again\n", shown.c_str());
    return kJoinFailed;
}

}  // namespace

JoinPlaces xscreensaver_places() {
    const auto home = plat::home_dir();
    return {home ? *home / ".xscreensaver" : fs::path(), kAppDefaults};
}

int add_to_xscreensaver(const JoinPlaces& places, std::FILE* out, std::FILE* err) {
    return join(places, Change::add, out, err);
}

int remove_from_xscreensaver(const JoinPlaces& places, std::FILE* out, std::FILE* err) {
    return join(places, Change::remove, out, err);
}

}  // namespace app
