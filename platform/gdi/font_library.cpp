#include <map>

#include "gdi/font.h"
#include "gdi/font_face.h"
#include "gdi/font_logical.h"
#include "gdi/font_match.h"

namespace plat {

namespace {

using fontdetail::Face;
using fontdetail::FaceLocation;

class FreeTypeLibrary final : public FontLibrary {
public:
    FreeTypeLibrary(fontdetail::FtLibrary freetype, std::unique_ptr<fontdetail::FontMatcher> matcher)
        : freetype_(std::move(freetype)), matcher_(std::move(matcher)) {}

    std::unique_ptr<Font> open(const FontRequest& request) override {
        if (auto best = matcher_->best(request)) {
            if (auto font = font_at(*best, request)) return font;
        }
        for (const FaceLocation& loc : matcher_->ranked(request)) {
            if (auto font = font_at(loc, request)) return font;
        }
        return nullptr;
    }

    std::vector<FontFamily> families() const override { return matcher_->families(); }
    std::string family_of(const FontRequest& request) const override { return matcher_->family_of(request); }

private:
    // Every file is opened once; a file FreeType refused stays null so it is not retried.
    std::shared_ptr<const Face> face_at(const FaceLocation& loc) {
        const auto [it, added] = faces_.try_emplace(loc);
        if (added) it->second = fontdetail::open_face(freetype_, loc.file, loc.index);
        return it->second;
    }

    std::unique_ptr<Font> font_at(const FaceLocation& loc, const FontRequest& request) {
        auto face = face_at(loc);
        return face ? fontdetail::make_font(std::move(face), request) : nullptr;
    }

    fontdetail::FtLibrary freetype_;
    std::unique_ptr<fontdetail::FontMatcher> matcher_;
    std::map<FaceLocation, std::shared_ptr<const Face>> faces_;
};

}  // namespace

std::unique_ptr<FontLibrary> FontLibrary::create() {
    auto freetype = fontdetail::start_freetype();
    if (!freetype) return nullptr;
    auto matcher = fontdetail::FontMatcher::create();
    if (!matcher) return nullptr;
    return std::make_unique<FreeTypeLibrary>(std::move(freetype), std::move(matcher));
}

}  // namespace plat
