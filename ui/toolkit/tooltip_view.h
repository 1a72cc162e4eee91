#pragma once
// The tooltip the frame draws over everything: lines of text in a box near the pointer.
#include "ui/toolkit/cview.h"
#include <string>
#include <vector>

namespace VSTGUI {

class TooltipView : public CView {
public:
    // Space kept free between the box and the edges of the bounds, and inside the box around
    // the text (points).
    static constexpr CCoord kMargin = 4;
    static constexpr CCoord kPadding = 5;
    static constexpr CCoord kLineHeight = 15;

    // The text wrapped to fit bounds (frame coordinates), the box placed below and right of
    // pointer, or above it where there is no room below, and kept inside bounds.
    TooltipView(const std::string& text, const CPoint& pointer, const CRect& bounds);
    const std::string& getText() const { return text; }
    // The lines drawn: the text's own lines, wrapped at word boundaries to fit.
    const std::vector<std::string>& getLines() const { return lines; }
    void draw(CDrawContext* context) override;

private:
    std::string text;
    std::vector<std::string> lines;
};

} // namespace VSTGUI
