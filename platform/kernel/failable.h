// The platform calls that a test can make fail, by name on the headless driver's command line.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string_view>

namespace plat {

// The values serve as indexes into kFailableNames and as bit numbers in FailSet, so they run from
// 0 without gaps, and Count stays last because it sizes both.
enum class Failable {
    SetTimer,
    CreateFontIndirect,
    RegisterClass,
    CreateWindowEx,
    RegisterWindowMessage,
    MakeProcInstance,
    DialogBox,
    WritePrivateProfileString,
    ChooseFont,
    MessageBox,
    WinHelp,
    Count
};

// In the order of Failable. A name left out would still compile, shifting those after it and
// leaving an empty one at the end.
inline constexpr std::array<std::string_view, static_cast<std::size_t>(Failable::Count)> kFailableNames = {
    "SetTimer",         "CreateFontIndirect", "RegisterClass", "CreateWindowEx",
    "RegisterWindowMessage", "MakeProcInstance", "DialogBox", "WritePrivateProfileString",
    "ChooseFont",       "MessageBox",         "WinHelp"};

using FailSet = std::bitset<static_cast<std::size_t>(Failable::Count)>;

// Matches the exact spelling, case included; the position found is the enum value.
inline std::optional<Failable> failable_named(std::string_view name) {
    for (std::size_t i = 0; i < kFailableNames.size(); ++i)
        if (kFailableNames[i] == name) return static_cast<Failable>(i);
    return std::nullopt;
}

}  // namespace plat
