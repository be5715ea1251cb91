#include "gdi/font_match.h"

#include <errno.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "kernel/cp1252.h"

namespace plat::fontdetail {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

const FcChar8* fc_str(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

// Bitmap-era face names fontconfig has no alias for. Their substitutes are tried in order; the
// generic family last takes whatever fontconfig offers.
struct LegacyFace {
    std::string_view name;
    std::array<const char*, 3> substitutes;
};
constexpr std::array kLegacyFaces = {
    LegacyFace{"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", "sans-serif"}},
    LegacyFace{"Helv", {"Liberation Sans", "DejaVu Sans", "sans-serif"}},
    LegacyFace{"System", {"Liberation Sans", "DejaVu Sans", "sans-serif"}},
    LegacyFace{"MS Serif", {"Liberation Serif", "DejaVu Serif", "serif"}},
    LegacyFace{"Tms Rmn", {"Liberation Serif", "DejaVu Serif", "serif"}},
};

bool same_name(std::string_view a, std::string_view b) {
    return FcStrCmpIgnoreCase(fc_str(std::string(a).c_str()), fc_str(std::string(b).c_str())) == 0;
}

const LegacyFace* legacy_face(std::string_view name) {
    for (const LegacyFace& f : kLegacyFaces)
        if (same_name(f.name, name)) return &f;
    return nullptr;
}

// The face name as fontconfig wants it: UTF-8, cut at the first NUL of a fixed-size record.
std::string family_name(const std::string& face) {
    return cp1252_to_utf8(std::string_view(face).substr(0, face.find('\0')));
}

// The substituted pattern for a family (empty: fontconfig's default face).
Pattern prepared_pattern(FcConfig* config, const std::string& family, const FontRequest& request) {
    Pattern p(FcPatternCreate());
    if (!p) return p;
    if (!family.empty()) FcPatternAddString(p.get(), FC_FAMILY, fc_str(family.c_str()));
    FcPatternAddInteger(p.get(), FC_WEIGHT, request.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(p.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, p.get(), FcMatchPattern);
    FcDefaultSubstitute(p.get());
    return p;
}

Pattern match(FcConfig* config, FcPattern* prepared) {
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(config, prepared, &result));
}

bool has_family(const FcPattern* font, std::string_view family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (same_name(reinterpret_cast<const char*>(name), family)) return true;
    return false;
}

// True when fontconfig's rules put the matched family in on purpose (a metric-compatible
// alias binds strongly), not as one of the weak defaults appended to every request.
bool is_strong_alias(const FcPattern* prepared, const FcPattern* font) {
    FcPatternIter it;
    if (!FcPatternFindIter(prepared, &it, FC_FAMILY)) return false;
    const int count = FcPatternIterValueCount(prepared, &it);
    for (int i = 0; i < count; ++i) {
        FcValue v;
        FcValueBinding binding = FcValueBindingWeak;
        if (FcPatternIterGetValue(prepared, &it, i, &v, &binding) != FcResultMatch) continue;
        if (v.type == FcTypeString && binding != FcValueBindingWeak &&
            has_family(font, reinterpret_cast<const char*>(v.u.s)))
            return true;
    }
    return false;
}

std::optional<FaceLocation> location(const FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return FaceLocation{reinterpret_cast<const char*>(file), index};
}

std::optional<FaceLocation> legacy_substitute(FcConfig* config, const LegacyFace& legacy, const FontRequest& request) {
    for (std::size_t i = 0; i < legacy.substitutes.size(); ++i) {
        const char* substitute = legacy.substitutes[i];
        const bool generic = i + 1 == legacy.substitutes.size();
        const Pattern prepared = prepared_pattern(config, substitute, request);
        if (!prepared) continue;
        const Pattern font = match(config, prepared.get());
        if (font && (generic || has_family(font.get(), substitute))) return location(font.get());
    }
    return std::nullopt;
}

// The letters of Windows-1252, which a family must be able to show to be offered.
bool covers_letters(FcCharSet* chars) {
    for (int b = 0x20; b <= 0xFF; ++b) {
        const char32_t c = cp1252_to_unicode(static_cast<unsigned char>(b));
        const bool letter = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (b >= 0xC0 && b != 0xD7 && b != 0xF7) ||
                            b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F;
        if (letter && !FcCharSetHasChar(chars, c)) return false;
    }
    return true;
}

// The state of the font machinery as fontconfig loaded it.
class FontconfigMatcher final : public FontMatcher {
public:
    explicit FontconfigMatcher(FcConfig* config) : config_(config) {}

    std::optional<FaceLocation> best(const FontRequest& request) const override;
    std::vector<FaceLocation> ranked(const FontRequest& request) const override;
    std::vector<FontFamily> families() const override;
    std::string family_of(const FontRequest& request) const override;
    std::vector<std::string> watched() const override;

private:
    struct ConfigDeleter {
        void operator()(FcConfig* config) const { FcConfigDestroy(config); }
    };
    std::unique_ptr<FcConfig, ConfigDeleter> config_;
};

std::optional<FaceLocation> FontconfigMatcher::best(const FontRequest& request) const {
    const std::string family = family_name(request.face);
    const LegacyFace* legacy = legacy_face(family.empty() ? "System" : family);
    const Pattern prepared = prepared_pattern(config_.get(), family, request);
    if (!prepared) return std::nullopt;
    const Pattern font = match(config_.get(), prepared.get());
    if (font && (legacy == nullptr || has_family(font.get(), family) || is_strong_alias(prepared.get(), font.get())))
        return location(font.get());
    if (legacy != nullptr) {
        if (auto sub = legacy_substitute(config_.get(), *legacy, request)) return sub;
    }
    return font ? location(font.get()) : std::nullopt;
}

std::vector<FaceLocation> FontconfigMatcher::ranked(const FontRequest& request) const {
    std::vector<FaceLocation> out;
    const Pattern prepared = prepared_pattern(config_.get(), family_name(request.face), request);
    if (!prepared) return out;
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcFontSet, FontSetDeleter> set(
        FcFontSort(config_.get(), prepared.get(), FcTrue, nullptr, &result));
    if (!set) return out;
    for (int i = 0; i < set->nfont; ++i)
        if (auto loc = location(set->fonts[i])) out.push_back(std::move(*loc));
    return out;
}

std::vector<FontFamily> FontconfigMatcher::families() const {
    const Pattern all(FcPatternCreate());
    FcPatternAddBool(all.get(), FC_SCALABLE, FcTrue);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_CHARSET, nullptr), &FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(config_.get(), all.get(), objects.get()));
    std::map<std::string, FontFamily> by_key;  // keyed by the upper-cased name: one entry a family
    if (!set) return {};
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !covers_letters(chars)) continue;
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
        const bool italic = slant != FC_SLANT_ROMAN;
        // A face may belong to several families ("DejaVu Sans" and "DejaVu Sans Condensed").
        FcChar8* name = nullptr;
        for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k) {
            const std::string utf8 = reinterpret_cast<const char*>(name);
            const std::string text = utf8_to_cp1252(utf8);
            // Only names the program can hold whole: every character in the code page, and room
            // for the terminating zero in the logical-font record.
            if (text.empty() || cp1252_to_utf8(text) != utf8 || text.size() >= 32) continue;
            std::string key = utf8;
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
            FontFamily& f = by_key[key];
            if (f.name.empty()) f.name = text;
            f.regular |= !bold && !italic;
            f.italic |= !bold && italic;
            f.bold |= bold && !italic;
            f.bold_italic |= bold && italic;
        }
    }
    std::vector<FontFamily> out;
    out.reserve(by_key.size());
    for (auto& [key, family] : by_key) out.push_back(std::move(family));
    return out;
}

std::string FontconfigMatcher::family_of(const FontRequest& request) const {
    const auto loc = best(request);
    if (!loc) return {};
    int count = 0;
    const Pattern face(FcFreeTypeQuery(fc_str(loc->file.c_str()), loc->index, nullptr, &count));
    if (!face) return {};
    const std::string asked = family_name(request.face);
    FcChar8* name = nullptr;
    for (int k = 0; FcPatternGetString(face.get(), FC_FAMILY, k, &name) == FcResultMatch; ++k)
        if (!asked.empty() && same_name(reinterpret_cast<const char*>(name), asked)) return utf8_to_cp1252(reinterpret_cast<const char*>(name));
    if (FcPatternGetString(face.get(), FC_FAMILY, 0, &name) != FcResultMatch) return {};
    return utf8_to_cp1252(reinterpret_cast<const char*>(name));
}

// Where a configuration file that is not there yet would be read from: the user's own, in
// the XDG folder and the older places in the home folder.
void add_user_config_paths(std::set<std::string>& paths) {
    namespace fs = std::filesystem;
    const char* home = std::getenv("HOME");
    const bool has_home = home && home[0] == '/';
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path config;
    if (xdg && xdg[0] == '/') config = xdg;
    else if (has_home) config = fs::path(home) / ".config";
    if (!config.empty()) {
        paths.insert((config / "fontconfig").string());
        paths.insert((config / "fontconfig" / "fonts.conf").string());
        paths.insert((config / "fontconfig" / "conf.d").string());
    }
    if (has_home) {
        paths.insert((fs::path(home) / ".fonts.conf").string());
        paths.insert((fs::path(home) / ".fonts.conf.d").string());
    }
}

void add_all(std::set<std::string>& paths, FcStrList* list, bool with_folders) {
    if (list == nullptr) return;
    while (const FcChar8* item = FcStrListNext(list)) {
        const std::filesystem::path path(reinterpret_cast<const char*>(item));
        paths.insert(path.string());
        // A file that appears beside a loaded one (local.conf beside fonts.conf) is read too.
        if (with_folders && path.has_parent_path()) paths.insert(path.parent_path().string());
    }
    FcStrListDone(list);
}

std::vector<std::string> FontconfigMatcher::watched() const {
    std::set<std::string> paths;
    add_all(paths, FcConfigGetConfigFiles(config_.get()), true);
    add_all(paths, FcConfigGetConfigDirs(config_.get()), false);
    // Every folder of fonts, those below the configured ones too: a font added to or taken
    // from any of them changes its folder's time, which is also how fontconfig's own cache
    // sees it.
    add_all(paths, FcConfigGetFontDirs(config_.get()), false);
    add_user_config_paths(paths);
    return {paths.begin(), paths.end()};
}

}  // namespace

std::unique_ptr<FontMatcher> FontMatcher::create() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return nullptr;
    return std::make_unique<FontconfigMatcher>(config);
}

std::string match_key(const FontRequest& request) {
    // Rules may test the program's name, which fontconfig takes from the running file.
    static const std::string program = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string(program_invocation_short_name) : exe.filename().string();
    }();
    std::string key;
    key += request.weight >= 600 ? 'b' : 'n';
    key += request.italic ? 'i' : 'r';
    key += program;
    key += '/';
    key += family_name(request.face);
    return key;
}

std::string match_environment() {
    // Where the configuration comes from, the languages it prefers (from the locale when
    // FC_LANG is not set), the user's folders and the desktop's name, which rules may test.
    static constexpr const char* kNames[] = {
        "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE",
        "LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CURRENT_DESKTOP"};
    std::string env;
    for (const char* name : kNames) {
        const char* value = std::getenv(name);
        env += name;
        if (value) {
            env += '=';
            env += value;
        }
        env += '\n';
    }
    return env;
}

}  // namespace plat::fontdetail
