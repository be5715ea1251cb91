/*
 * Answers the command lines that are done without running the saver: a lone argument that asks for
 * the usage, the version, or a change to xscreensaver's list. The result is an optional exit code:
 * olvenar-program's main returns it at once when there is one, and otherwise goes on to hack mode
 * or the program itself. main asks here before it reads OLVENAR_GUARDIAN or opens a display, so
 * these options also work where there is no display.
 */
#include "gnu_options.h"

#include "xscreensaver_join.h"

#ifndef OLVENAR_VERSION
#error "OLVENAR_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace app {
namespace {

// Typed by hand, while the hack options' ranges are taken from kHackSettings in program.cpp: a new
// limit there, say for -speed's 1 to 65535, has to be written here too.
constexpr const char* kUsage =
    "Usage: olvenar [/s | /c | ANYTHING ELSE]\n"
    "       olvenar -root | -window-id ID [-speed MS] [-intro KIND] [-font-size PIXELS]\n"
    "       olvenar --add-to-xscreensaver | --remove-from-xscreensaver\n"
    "       olvenar --help | --version\n"
    "\n"
    "Olvenar: Dad 4, a clock screen saver of the Windows 3.1 era.\n"
    "\n"
    "  /s, -s, s        run the saver: cover the screen, wipe it to black, draw the time;\n"
    "                   input ends it (after the password, when protection is on); exit 0\n"
    "  /c, -c, c        open the settings, owned by the active window\n"
    "  anything else    (no arguments, -h and any unknown option included) opens the\n"
    "                   settings without owner; exit 1 once the dialog ran\n"
    "\n"
    "Hack mode, inside another saver framework such as xscreensaver: draw into its window,\n"
    "take no input, end on SIGTERM:\n"
    "  -root            the window XSCREENSAVER_WINDOW names, else the root window\n"
    "  -window-id ID    that window (decimal or 0x hex)\n"
    "  -speed MS        the tick interval for this run, 1 to 65535\n"
    "  -intro KIND      the intro, -3 (none), -2 (black at once), -1 (random), 0 to 13\n"
    "  -font-size PX    the clock's character height, 1 to 999; 0 the font's own\n"
    "  XSCREENSAVER_WINDOW set, with only the options above, selects hack mode too.\n"
    "\n"
    "xscreensaver's list of screen savers, in ~/.xscreensaver (exit 0 when done or nothing to\n"
    "do, 1 when the file cannot be read or written, 69 when xscreensaver is not installed):\n"
    "  --add-to-xscreensaver       add \"Olvenar: Dad 4\" (olvenar -root), or keep it; a missing\n"
    "                              file is made from xscreensaver's defaults\n"
    "  --remove-from-xscreensaver  take it out again (do this before removing the package)\n"
    "\n"
    "Environment:\n"
    "  OLVENAR_WINDOWED=WxH  run the saver in an ordinary window of that size, to try it\n"
    "  OLVENAR_DPI=N         the logical dots per inch, 24 to 960, for dialogs and fonts\n"
    "  OLVENAR_HELP_PATH     folders, separated by ':', searched for the help file\n"
    "  XDG_CONFIG_HOME       holds olvenar/control.ini (default ~/.config)\n"
    "  XDG_CACHE_HOME        holds olvenar/, Xlib's compiled Compose table (default ~/.cache)\n"
    "  XDG_RUNTIME_DIR       holds the instance lock, olvenar-DISPLAY.lock\n"
    "\n"
    "Without a display, olvenar-headless runs the program on a virtual screen and writes\n"
    "pictures of it. See olvenar(1).\n";

}  // namespace

std::optional<int> answer_gnu_options(std::span<const std::string> args, std::FILE* out) {
    // Comes first so that args[0] exists below; `--help /s`, two arguments, is left to the saver's
    // rules.
    if (args.size() != 1) return std::nullopt;
    // Both edits bring their own exit code, so neither passes the write check at the end.
    if (args[0] == "--add-to-xscreensaver") return add_to_xscreensaver(xscreensaver_places(), out, stderr);
    if (args[0] == "--remove-from-xscreensaver") return remove_from_xscreensaver(xscreensaver_places(), out, stderr);
    // Past this line only --help and --version remain, which lets the else below stand for
    // --version.
    if (args[0] != "--help" && args[0] != "--version") return std::nullopt;
    if (args[0] == "--help")
        std::fputs(kUsage, out);
    else
        std::fputs("olvenar (Olvenar: Dad 4) " OLVENAR_VERSION "\n", out);
    // A usage that did not reach its reader (a full disk, a closed pipe) is not a success.
    if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
    // Said on stderr, since out is the stream that failed.
    std::fputs("olvenar: could not write to standard output\n", stderr);
    return 1;
}

}  // namespace app
