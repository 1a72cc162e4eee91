#pragma once
// White text straight on whatever lies below: the status code of the overlay and the about
// box's lines.
#include "ui/toolkit/vstgui.h"

namespace VSTGUI {

inline CTextLabel* makeOverlayLabel(const CRect& rect, const char* text) {
    auto* label = new CTextLabel(rect, text, nullptr, 0);
    label->setFont(kNormalFont);
    label->setFontColor(kWhiteCColor);
    label->setBackColor(kTransparentCColor);
    label->setFrameColor(kTransparentCColor);
    return label;
}

} // namespace VSTGUI
