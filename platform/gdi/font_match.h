// Choosing a font file for a request through fontconfig, with the old desktop's face names.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "gdi/font.h"

namespace plat::fontdetail {

struct FaceLocation {
    std::string file;
    int index = 0;
    friend auto operator<=>(const FaceLocation&, const FaceLocation&) = default;
};

class FontMatcher {
public:
    // Null when fontconfig cannot load its configuration.
    static std::unique_ptr<FontMatcher> create();

    // The file fontconfig ranks best for the request, if any.
    std::optional<FaceLocation> best(const FontRequest& request) const;
    // Every candidate file in rank order, for when the best one cannot be opened.
    std::vector<FaceLocation> ranked(const FontRequest& request) const;
    // The families offered to choose from, and the one a request resolves to (see FontLibrary).
    std::vector<FontFamily> families() const;
    std::string family_of(const FontRequest& request) const;

private:
    struct ConfigDeleter {
        void operator()(FcConfig* config) const { FcConfigDestroy(config); }
    };
    explicit FontMatcher(FcConfig* config) : config_(config) {}

    std::unique_ptr<FcConfig, ConfigDeleter> config_;
};

}  // namespace plat::fontdetail
