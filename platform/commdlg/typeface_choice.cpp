/*
 * Turns the dialog's choices into logical-font fields and back. styles_of and nearest_style settle
 * which style a family can be shown in; parse_size and points_from_height both keep sizes within
 * kMinSize to kMaxSize; fill_record writes the outcome, with its height from height_from_points.
 * Nothing is kept between calls, so they may come in any order.
 */
#include "commdlg/typeface_choice.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace plat::commdlg {

std::string_view style_name(Style s) {
    switch (s) {
    case Style::Regular: return "Standard";
    case Style::Italic: return "Kursiv";
    case Style::Bold: return "Fett";
    case Style::BoldItalic: return "Fett Kursiv";
    }
    return "Standard";
}

std::vector<Style> styles_of(const FontFamily& family) {
    std::vector<Style> out;
    if (family.regular) out.push_back(Style::Regular);
    if (family.italic) out.push_back(Style::Italic);
    if (family.bold) out.push_back(Style::Bold);
    if (family.bold_italic) out.push_back(Style::BoldItalic);
    if (out.empty()) out.push_back(Style::Regular);
    return out;
}

Style style_of(int weight, bool italic) {
    // fill_record writes back FW_BOLD or FW_NORMAL only, so a record of weight 600 comes back as
    // 700.
    const bool bold = weight >= 600;
    return bold ? (italic ? Style::BoldItalic : Style::Bold) : (italic ? Style::Italic : Style::Regular);
}

Style nearest_style(const std::vector<Style>& offered, Style wanted) {
    if (offered.empty()) return Style::Regular;
    const auto bold = [](Style s) { return s == Style::Bold || s == Style::BoldItalic; };
    const auto italic = [](Style s) { return s == Style::Italic || s == Style::BoldItalic; };
    // The tests run from strictest to loosest, and the order of offered breaks ties. BoldItalic
    // wanted from Regular and Bold gives Bold by weight; from Regular and Italic no weight
    // matches, so the slant picks Italic.
    for (const auto& same : {std::function<bool(Style)>([&](Style s) { return s == wanted; }),
                             std::function<bool(Style)>([&](Style s) { return bold(s) == bold(wanted); }),
                             std::function<bool(Style)>([&](Style s) { return italic(s) == italic(wanted); })}) {
        const auto it = std::find_if(offered.begin(), offered.end(), same);
        if (it != offered.end()) return *it;
    }
    return offered.front();
}

namespace {

// a * b / c rounded half away from zero, as the desktop's MulDiv.
int mul_div(int a, int b, int c) {
    // Widened before multiplying, since a * b can exceed an int. Division truncates, so half of c
    // is added first: 10 points at 96 dpi is (960 + 36) / 72 = 13.
    const long long p = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}

}  // namespace

int points_from_height(int lf_height, int dpi) {
    if (lf_height == 0) return kDefaultSize;
    // The sign is dropped, so -13 and 13 at 96 dpi both give 936 / 96, rounded to 10.
    return std::clamp(mul_div(lf_height < 0 ? -lf_height : lf_height, 72, dpi), kMinSize, kMaxSize);
}

std::int16_t height_from_points(int points, int dpi) {
    return static_cast<std::int16_t>(-mul_div(points, dpi, 72));
}

std::optional<int> parse_size(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Four characters at most keep value below 10000, so it cannot overflow. Leading zeros count:
    // "0012" is 12, "00012" is refused.
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < kMinSize || value > kMaxSize) return std::nullopt;
    return value;
}

void fill_record(LOGFONT& record, std::string_view face, Style style, int points, int dpi) {
    record.lfHeight = height_from_points(points, dpi);
    record.lfWeight = static_cast<std::int16_t>(style == Style::Bold || style == Style::BoldItalic ? FW_BOLD : FW_NORMAL);
    record.lfItalic = style == Style::Italic || style == Style::BoldItalic ? 1 : 0;
    record.lfCharSet = ANSI_CHARSET;
    std::memset(record.lfFaceName, 0, sizeof record.lfFaceName);
    // Stops one byte short of the array, so a longer name is cut and the zeros set above still end
    // it.
    std::memcpy(record.lfFaceName, face.data(), std::min(face.size(), sizeof record.lfFaceName - 1));
}

}  // namespace plat::commdlg
