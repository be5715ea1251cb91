#include "gdi/font_match.h"

#include <array>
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

}  // namespace

std::unique_ptr<FontMatcher> FontMatcher::create() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return nullptr;
    return std::unique_ptr<FontMatcher>(new FontMatcher(config));
}

std::optional<FaceLocation> FontMatcher::best(const FontRequest& request) const {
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

std::vector<FaceLocation> FontMatcher::ranked(const FontRequest& request) const {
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

}  // namespace plat::fontdetail
