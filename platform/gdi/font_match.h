// Choosing a font file for a request through fontconfig, with the old desktop's face names.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/font.h"

namespace plat::fontdetail {

struct FaceLocation {
    std::string file;
    int index = 0;
    friend auto operator<=>(const FaceLocation&, const FaceLocation&) = default;
};

class FontMatcher {
public:
    // fontconfig's own; null when it cannot load its configuration.
    static std::unique_ptr<FontMatcher> create();
    virtual ~FontMatcher() = default;

    // The file fontconfig ranks best for the request, if any. It depends on the face name,
    // boldness and italics only (see match_key).
    virtual std::optional<FaceLocation> best(const FontRequest& request) const = 0;
    // Every candidate file in rank order, for when the best one cannot be opened.
    virtual std::vector<FaceLocation> ranked(const FontRequest& request) const = 0;
    // The families offered to choose from, and the one a request resolves to (see FontLibrary).
    virtual std::vector<FontFamily> families() const = 0;
    virtual std::string family_of(const FontRequest& request) const = 0;
    // The files and folders whose change can change an answer: the configuration's files and
    // folders (also those it would read if they were there) and every font folder.
    virtual std::vector<std::string> watched() const = 0;
};

// What best() answers from: the face name as fontconfig is given it, bold or not, italic or
// not, and the program's name. Two requests with one key get one answer.
std::string match_key(const FontRequest& request);

// The environment fontconfig reads its configuration and languages from, as one text; an
// answer holds only while it is the same. Calls nothing of fontconfig.
std::string match_environment();

}  // namespace plat::fontdetail
