// olvenar-headless: runs the program on a virtual screen with a virtual clock and an input
// script, writing pictures of the screen. Same inputs, same pixels.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <tuple>

#include "backend/headless/headless_backend.h"
#include "backend/headless/png_io.h"
#include "kernel/instance_lock.h"
#include "kernel/xdg_folders.h"
#include "kernel/dpi_option.h"
#include "startup/size_option.h"
#include "startup/startup.h"

#include "program.h"

namespace {

constexpr const char* kCommand = "olvenar-headless";
// Every option but --help and --version takes a value.
constexpr std::string_view kValueOptions[] = {"--screen",  "--start",      "--desktop", "--profile-dir", "--events",
                                              "--shot",    "--shots",      "--stop-after", "--fail"};
// run() sets no size unless --screen is given, so the 640x480 promised here has to match what
// HeadlessOptions starts with.
constexpr const char* kUsage =
    "Usage: olvenar-headless [OPTIONS] [--] [COMMAND LINE ...]\n"
    "       olvenar-headless --help | --version\n"
    "\n"
    "Runs olvenar on a virtual screen with a virtual clock and an input script, and writes\n"
    "pictures of the screen as PNG files. The command line is the program's: /s runs the\n"
    "saver, anything else the settings dialog (pass -h to it after --).\n"
    "\n"
    "  --screen WxH           the virtual screen in pixels (default 640x480)\n"
    "  --start YYYY-MM-DDTHH:MM:SS   the local time at the start (default: now)\n"
    "  --desktop FILE.png     what the screen shows before the program starts\n"
    "  --profile-dir DIR      the folder that holds control.ini (default: olvenar's own)\n"
    "  --events FILE          the input script, one event a line\n"
    "  --shot MS:FILE.png     write the screen at virtual time MS (repeatable)\n"
    "  --shots DIR            write the screen after every timer tick into DIR\n"
    "  --stop-after MS        end the run at virtual time MS\n"
    "  --fail CALL            make that platform call fail every time (repeatable)\n"
    "\n"
    "Exit status: the program's own; 124 when --stop-after ended the run, or when the\n"
    "program waits for input once the script is used up and no picture is due; 2 for a\n"
    "wrong option or script. See olvenar-headless(1).\n";

// Returns the exit code as well as printing, so that a caller can leave with `return bad(...)`.
int bad(const std::string& message) {
    std::fprintf(stderr, "olvenar-headless: %s\n", message.c_str());
    return 2;
}

// Takes digits alone: a sign, a blank or a unit fails. A failure midway leaves out changed ("12x"
// leaves 12), so callers use it only on true.
bool parse_ms(std::string_view s, std::uint64_t& out) {
    // Fifteen digits stay below 10^15, far inside 64 bits, so the sum below cannot overflow.
    // Leading zeros count towards the fifteen.
    if (s.empty() || s.size() > 15) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

// Writes out only on success, so a refused text leaves the caller's start time as it was.
bool parse_start(const std::string& s, std::int64_t& out) {
    std::tm t{};
    char extra = 0;
    // The last %c is there to fail: exactly six conversions means that the text ended after the
    // seconds, while "12:00:00Z" gives seven and is refused.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec, &extra) != 6)
        return false;
    // Checked before mktime, which would not refuse a month 13 but carry it into the next year.
    // Second 60 is let through as a leap second.
    if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 ||
        t.tm_sec > 60)
        return false;
    // std::tm counts years from 1900 and months from 0: 1994-03 becomes 94 and 2.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // Lets the C library find out whether summer time holds on that date; the 0 left by the
    // initialiser would claim standard time and put a summer start an hour off.
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    if (when == static_cast<std::time_t>(-1)) return false;
    out = when;
    return true;
}

// Reads the options in order, then joins the rest into the program's command line, and only then
// builds the backend and runs. Wrong options thus end the run before any picture is drawn. Given
// twice, --screen, --start, --desktop or --events keeps its last value, while --fail adds up.
int run(int argc, char** argv) {
    plat::HeadlessOptions options;
    // Stands unless --start replaces it; a run that must give the same pixels again needs --start.
    options.start_seconds = std::time(nullptr);
    // Nobody is there to press a key once the script is used up, so a waiting program would
    // otherwise never end.
    options.end_when_idle = true;
    const auto dpi = plat::dpi_from_environment();
    if (!dpi) return bad(dpi.error().reason);
    options.dpi = dpi->value_or(plat::kDefaultDpi);
    plat::StartOptions start;
    start.program = app::saver_program(kCommand);
    bool profile_given = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            // Steps over the "--" itself, so that what follows goes to the program even when it
            // looks like an option here.
            ++i;
            break;
        }
        // -h is taken here only ahead of the command line; after "--" or a first plain argument it
        // reaches the program.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (arg == "--version") {
            std::fputs("olvenar-headless (Olvenar: Dad 4) " OLVENAR_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        // The first argument without "--" in front begins the command line: in `/s --screen
        // 800x600` all three words are the program's.
        if (arg.rfind("--", 0) != 0) break;
        // Every name in kValueOptions needs its branch in the chain below; one without would be
        // accepted and dropped together with its value.
        if (std::find(std::begin(kValueOptions), std::end(kValueOptions), arg) == std::end(kValueOptions))
            return bad("unknown option " + arg + " (--help lists the options)");
        if (i + 1 >= argc) return bad("option " + arg + " needs a value");
        // Takes the next argument whatever it looks like: `--screen --help` is a bad size, not a
        // call for help.
        const std::string value = argv[++i];
        if (arg == "--screen") {
            const auto size = plat::parse_size(value, 8192);
            if (!size) return bad("--screen wants WxH with sides from 1 to 8192, not '" + value + "'");
            std::tie(options.width, options.height) = *size;
        } else if (arg == "--start") {
            if (!parse_start(value, options.start_seconds))
                return bad("--start wants YYYY-MM-DDTHH:MM:SS, not '" + value + "'");
        } else if (arg == "--desktop") {
            plat::Result<plat::Surface> pic = plat::read_png(value);
            if (!pic) return bad(pic.error().reason);
            options.desktop = std::move(pic).value();
        } else if (arg == "--profile-dir") {
            if (value.empty()) return bad("--profile-dir wants a folder");
            start.profile_dir = value;
            profile_given = true;
        } else if (arg == "--events") {
            const plat::Result<std::string> text = plat::read_script_file(value);
            if (!text) return bad(text.error().reason);
            plat::ScriptResult script = plat::parse_script(*text);
            if (!script) return bad(value + ": " + script.error().reason);
            options.events = std::move(script).value();
        } else if (arg == "--shot") {
            // Splits at the first colon, so the file's name may hold more of them: "1500:a:b.png"
            // is a.m. free text after 1500, the file "a:b.png".
            const auto colon = value.find(':');
            std::uint64_t ms = 0;
            if (colon == std::string::npos || !parse_ms(value.substr(0, colon), ms) || colon + 1 == value.size())
                return bad("--shot wants MS:FILE.png, not '" + value + "'");
            options.shots.emplace(ms, value.substr(colon + 1));
        } else if (arg == "--shots") {
            // The folder is made while the options are read, so one that cannot be made is told
            // before the program runs.
            if (const plat::Result<void> made = plat::make_private_folders(value); !made)
                return bad("--shots: " + made.error().reason);
            options.shots_dir = value;
        } else if (arg == "--stop-after") {
            std::uint64_t ms = 0;
            if (!parse_ms(value, ms)) return bad("--stop-after wants milliseconds, not '" + value + "'");
            options.stop_after = ms;
        } else if (arg == "--fail") {
            const auto call = plat::failable_named(value);
            if (!call) {
                std::string known;
                // Built from the backend's own table of names, so the message keeps up with it.
                for (std::string_view c : plat::kFailableNames) known += " " + std::string(c);
                return bad("--fail knows no call '" + value + "'; it knows" + known);
            }
            // The call's enumerator serves as its index in the set of failing calls.
            start.failing.set(static_cast<std::size_t>(*call));
        }
    }
    // Joins with single blanks, as olvenar-program does; with no arguments left nothing is added.
    for (int first = i; i < argc; ++i) {
        if (i > first) start.command_line += ' ';
        start.command_line += argv[i];
    }
    if (!profile_given) start.profile_dir = plat::default_profile_dir();
    // Headless runs see each other only when they share a profile folder.
    if (!start.profile_dir.empty()) start.instance_lock = start.profile_dir / ".olvenar-headless.lock";

    // options is moved from here on and must not be read again.
    plat::HeadlessBackend backend(std::move(options));
    const int code = plat::run_program(backend, start);
    // Asked before the exit code is chosen: a picture that could not be written gives 2, even
    // after a run that ended well or was stopped.
    if (const plat::Result<void> written = backend.pictures_written(); !written) return bad(written.error().reason);
    // A stopped run gives 124 whatever code run_program returned.
    return backend.stopped() ? 124 : code;
}

}  // namespace

// Whatever goes wrong is one line and exit code 2, as the documentation promises.
int main(int argc, char** argv) {
    plat::set_product(app::saver_program(kCommand).product);
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        // Also catches what the library throws, such as std::bad_alloc.
        return bad(e.what());
    }
}
