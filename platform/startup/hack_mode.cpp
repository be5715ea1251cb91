/*
 * Decides whether a command line asks for hack mode and, if so, turns it into a window id and a
 * list of profile overrides. parse_hack_mode first checks for -root or -window-id, or for a
 * framework window with nothing but hack options beside it; otherwise it returns an empty
 * optional, not an error. Once the mode is settled, a second pass over the arguments is strict,
 * and the first bad option or value ends it with an Error.
 */
#include "startup/hack_mode.h"

#include <charconv>
#include <string_view>

namespace plat {
namespace {

// The option's name without its one or two leading dashes; empty for no option.
std::string_view option_name(std::string_view arg) {
    // The longer prefix goes first, or "--root" would come out as "-root" and match nothing.
    if (arg.starts_with("--")) return arg.substr(2);
    if (arg.starts_with("-")) return arg.substr(1);
    return {};
}

// The whole text must be digits with an optional minus sign: "12ms" is rejected. from_chars
// doesn't accept a 0x prefix, so it is cut off first.
std::optional<long> number(std::string_view text, int base) {
    if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
    long n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n, base);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return n;
}

// A window id as frameworks write it: 0x1a00007 or decimal.
std::optional<unsigned long> window_id(std::string_view text) {
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    const auto n = number(text, hex ? 16 : 10);
    // Zero is refused because HackMode::window uses 0 for the root window.
    if (!n || *n <= 0) return std::nullopt;
    return static_cast<unsigned long>(*n);
}

bool asks_for_hack_mode(std::span<const std::string> args) {
    for (const std::string& a : args)
        if (option_name(a) == "root" || option_name(a) == "window-id") return true;
    return false;
}

// True for no arguments at all, so a framework window alone is enough. A missing last value also
// passes here and is reported by parse_hack_mode.
bool only_hack_options(std::span<const std::string> args, std::span<const HackSetting> settings) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = option_name(args[i]);
        if (name == "root") continue;
        bool known = name == "window-id";
        for (const HackSetting& s : settings) known = known || name == s.option;
        if (!known) return false;
        ++i;  // its value
    }
    return true;
}

// "-root, -window-id ID, -speed MS and -intro KIND": what hack mode knows.
std::string known_options(std::span<const HackSetting> settings) {
    std::vector<std::string> all = {"-root", "-window-id ID"};
    for (const HackSetting& s : settings) all.push_back("-" + std::string(s.option) + " " + std::string(s.value_name));
    std::string text;
    for (std::size_t i = 0; i < all.size(); ++i) text += (i == 0 ? "" : i + 1 == all.size() ? " and " : ", ") + all[i];
    return text;
}

}  // namespace

Result<std::optional<HackMode>> parse_hack_mode(std::span<const std::string> args, const char* framework_window,
                                                std::span<const HackSetting> settings) {
    const bool framework = framework_window && *framework_window;
    if (!asks_for_hack_mode(args) && !(framework && only_hack_options(args, settings))) return std::optional<HackMode>();
    HackMode hack;
    if (framework) {
        const auto id = window_id(framework_window);
        if (!id) {
            return Error{std::string("XSCREENSAVER_WINDOW names no window: '") + framework_window + "'"};
        }
        // Set before the options are read, so a later -window-id replaces it; -root leaves it as
        // it is.
        hack.window = *id;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = option_name(args[i]);
        if (name == "root") continue;
        const bool has_value = i + 1 < args.size();
        if (name == "window-id") {
            const auto id = has_value ? window_id(args[i + 1]) : std::nullopt;
            if (!id) {
                return Error{"-window-id wants a window id, such as 0x1a00007"};
            }
            hack.window = *id;
            ++i;
            continue;
        }
        const HackSetting* setting = nullptr;
        for (const HackSetting& s : settings)
            if (name == s.option) setting = &s;
        if (!setting) return Error{"'" + args[i] + "' is no option of hack mode; it knows " + known_options(settings)};
        const auto value = has_value ? number(args[i + 1], 10) : std::nullopt;
        if (!value || *value < setting->low || *value > setting->high) {
            return Error{"-" + std::string(setting->option) + " wants a number from " + std::to_string(setting->low) +
                         " to " + std::to_string(setting->high)};
        }
        // The range applies to N as typed and the sign is turned afterwards: with negate, 5 is
        // stored as "-5".
        hack.settings.push_back(
            {setting->section, setting->key, std::to_string(setting->negate ? -*value : *value)});
        ++i;
    }
    return std::optional<HackMode>(std::move(hack));
}

}  // namespace plat
