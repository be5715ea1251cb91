// The desktop's colours, as screen pixels (0x00RRGGBB).
#pragma once

#include <cstdint>

namespace plat::look::palette {

// Gives the desktop its colours in two layers: five base pixel values, and named roles that point
// at them. Changing a base value changes the roles built on it, so a new kLightGrey would alter
// both button faces and scroll troughs. The top byte is 0 here, unlike the icons' ARGB values,
// where a top byte of 0 means that nothing is drawn.
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kLightGrey = 0xC0C0C0;
inline constexpr std::uint32_t kDarkGrey = 0x808080;
inline constexpr std::uint32_t kNavy = 0x000080;

inline constexpr std::uint32_t kDialogFace = kWhite;
inline constexpr std::uint32_t kWindowText = kBlack;
// The same grey as kButtonShadow and kGrayFrame.
inline constexpr std::uint32_t kGrayText = kDarkGrey;
inline constexpr std::uint32_t kFrame = kBlack;
inline constexpr std::uint32_t kButtonFace = kLightGrey;
inline constexpr std::uint32_t kButtonHighlight = kWhite;
inline constexpr std::uint32_t kButtonShadow = kDarkGrey;
inline constexpr std::uint32_t kButtonText = kBlack;
inline constexpr std::uint32_t kActiveCaption = kNavy;
inline constexpr std::uint32_t kActiveCaptionText = kWhite;
inline constexpr std::uint32_t kInactiveCaption = kWhite;
inline constexpr std::uint32_t kInactiveCaptionText = kBlack;
inline constexpr std::uint32_t kGrayFrame = kDarkGrey;
// Selected text in edits and lists.
inline constexpr std::uint32_t kHighlight = kNavy;
inline constexpr std::uint32_t kHighlightText = kWhite;
// The trough of a scroll bar.
inline constexpr std::uint32_t kScrollTrough = kLightGrey;

}  // namespace plat::look::palette
