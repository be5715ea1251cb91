// WinHelp: topics of help files found on the help search path, shown in the help window.
#include <cstdlib>
#include <system_error>

#include "help/help_path.h"
#include "help/help_viewer.h"
#include "kernel/kernel_state.h"
#include "kernel/product.h"

namespace plat::help {
namespace {

// Empty when the link cannot be read; help_search_dirs then leaves this folder out, and
// installed_data_dir finds no prefix.
std::filesystem::path program_dir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// Each step needs the one before, so a missing name, file or topic ends it with nothing. The file
// is searched for, read and parsed again on every call.
std::optional<Topic> load_topic(LPCSTR file, DWORD context) {
    if (!file) return std::nullopt;
    const std::filesystem::path beside = program_dir();
    const auto dirs = help_search_dirs(std::getenv(product_variable("HELP_PATH").c_str()), beside,
                                       installed_data_dir(beside, {OLVENAR_BIN_DIR, OLVENAR_PROGRAM_DIR}, OLVENAR_HELP_DIR));
    const auto path = find_help_file(file, dirs);
    if (!path) return std::nullopt;
    const auto bytes = read_help_bytes(*path);
    if (!bytes) return std::nullopt;
    ParseResult parsed = parse_help_file(*bytes);
    if (!parsed) return std::nullopt;
    const Topic* topic = parsed->find(context);
    if (!topic) return std::nullopt;
    // The pointer comes from parsed, which ends with this function, so the topic itself is
    // returned.
    return *topic;
}

}  // namespace
}  // namespace plat::help

BOOL WinHelp(HWND, LPCSTR file, UINT command, DWORD data) {
    // Tested before the command, so a call set to fail refuses HELP_QUIT too.
    if (plat::kernel().fails(plat::Failable::WinHelp)) return FALSE;
    switch (command) {
    case HELP_CONTEXT: {
        const auto topic = plat::help::load_topic(file, data);
        return topic && plat::help::show_topic(*topic) ? TRUE : FALSE;
    }
    case HELP_QUIT:
        plat::help::close_viewer();
        return TRUE;
    default:
        return FALSE;
    }
}
