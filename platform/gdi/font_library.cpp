#include "gdi/font_library.h"

#include <map>

#include "gdi/face_cache.h"
#include "gdi/font_face.h"
#include "gdi/font_logical.h"

namespace plat {

namespace fontdetail {

namespace {

class FreeTypeLibrary final : public FontLibrary {
public:
    FreeTypeLibrary(FtLibrary freetype, MatcherStart start, FaceCache cache, std::unique_ptr<FontMatcher> matcher)
        : freetype_(std::move(freetype)),
          start_(std::move(start)),
          cache_(std::move(cache)),
          matcher_(std::move(matcher)) {}

    // The kept answer when its file still opens, else what the matcher gives, as always.
    std::unique_ptr<Font> open(const FontRequest& request) override {
        const std::string key = match_key(request);
        if (auto kept = cache_.find(key)) {
            if (auto font = font_at(*kept, request)) return font;
        }
        const FontMatcher* matcher = started();
        if (!matcher) return nullptr;
        if (auto best = matcher->best(request)) {
            if (auto font = font_at(*best, request)) {
                cache_.remember(key, *best);
                return font;
            }
        }
        for (const FaceLocation& loc : matcher->ranked(request)) {
            if (auto font = font_at(loc, request)) return font;
        }
        return nullptr;
    }

    std::vector<FontFamily> families() const override {
        const FontMatcher* matcher = started();
        return matcher ? matcher->families() : std::vector<FontFamily>();
    }
    std::string family_of(const FontRequest& request) const override {
        const FontMatcher* matcher = started();
        return matcher ? matcher->family_of(request) : std::string();
    }

private:
    // The matcher, started on first need; one that failed to start is not tried again.
    const FontMatcher* started() const {
        if (!matcher_ && start_) {
            matcher_ = start_();
            start_ = nullptr;
            if (matcher_ && !cache_.current()) cache_.restart(matcher_->watched());
        }
        return matcher_.get();
    }

    // Every file is opened once; a file FreeType refused stays null so it is not retried.
    std::shared_ptr<const Face> face_at(const FaceLocation& loc) {
        const auto [it, added] = faces_.try_emplace(loc);
        if (added) it->second = open_face(freetype_, loc.file, loc.index);
        return it->second;
    }

    std::unique_ptr<Font> font_at(const FaceLocation& loc, const FontRequest& request) {
        auto face = face_at(loc);
        return face ? make_font(std::move(face), request) : nullptr;
    }

    FtLibrary freetype_;
    // The const questions (the Font dialog's) may be the first to need fontconfig.
    mutable MatcherStart start_;
    mutable FaceCache cache_;
    mutable std::unique_ptr<FontMatcher> matcher_;
    std::map<FaceLocation, std::shared_ptr<const Face>> faces_;
};

}  // namespace

std::unique_ptr<FontLibrary> make_library(MatcherStart start, std::filesystem::path cache_file) {
    auto freetype = start_freetype();
    if (!freetype) return nullptr;
    FaceCache cache(std::move(cache_file));
    std::unique_ptr<FontMatcher> matcher;
    // With no answers to trust, fontconfig starts now, on the start-up's thread for the
    // fonts, and a configuration it cannot load means no fonts, as it always did.
    if (!cache.current()) {
        matcher = start();
        if (!matcher) return nullptr;
        cache.restart(matcher->watched());
        start = nullptr;
    }
    return std::make_unique<FreeTypeLibrary>(std::move(freetype), std::move(start), std::move(cache),
                                             std::move(matcher));
}

}  // namespace fontdetail

std::unique_ptr<FontLibrary> FontLibrary::create() {
    return fontdetail::make_library(fontdetail::FontMatcher::create, fontdetail::face_cache_file());
}

}  // namespace plat
