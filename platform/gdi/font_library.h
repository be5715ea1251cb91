// The font library over a matcher that is started only when the kept answers cannot serve.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "gdi/font.h"
#include "gdi/font_match.h"

namespace plat::fontdetail {

using MatcherStart = std::function<std::unique_ptr<FontMatcher>()>;

// A library that asks the matcher start makes, once and only for what the cache in
// cache_file (empty: none kept) cannot answer: at once when the cache is not current,
// else when a request misses it or the families are asked for. Null when FreeType cannot
// start, or the matcher cannot when it is made at once.
std::unique_ptr<FontLibrary> make_library(MatcherStart start, std::filesystem::path cache_file);

}  // namespace plat::fontdetail
