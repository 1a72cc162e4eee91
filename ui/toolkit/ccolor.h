/*
 * An 8-bit RGBA colour with exact component-wise equality, plus named constants; alpha defaults to
 * 255, so a colour given by three components is opaque.
 */
#pragma once
#include <cstdint>

namespace VSTGUI {

struct CColor {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    constexpr CColor() = default;
    constexpr CColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
        : red(r), green(g), blue(b), alpha(a) {}
    constexpr bool operator==(const CColor& c) const {
        return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
    }
    constexpr bool operator!=(const CColor& c) const { return !(*this == c); }
};

// Transparent is white with zero alpha, so operator== tells it apart from any other fully
// transparent colour.
constexpr CColor kTransparentCColor{255, 255, 255, 0};
constexpr CColor kBlackCColor{0, 0, 0};
constexpr CColor kWhiteCColor{255, 255, 255};
constexpr CColor kGreyCColor{127, 127, 127};
constexpr CColor kRedCColor{255, 0, 0};
constexpr CColor kGreenCColor{0, 255, 0};
constexpr CColor kBlueCColor{0, 0, 255};
constexpr CColor kYellowCColor{255, 255, 0};
constexpr CColor kCyanCColor{0, 255, 255};
constexpr CColor kMagentaCColor{255, 0, 255};

} // namespace VSTGUI
