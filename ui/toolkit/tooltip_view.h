#pragma once
// The tooltip the frame draws over everything: lines of text in a box near the pointer.
#include "ui/toolkit/cview.h"
#include <string>
#include <vector>

namespace VSTGUI {

class TooltipView : public CView {
public:
    // Placed below and right of pointer, kept inside bounds (frame coordinates).
    TooltipView(const std::string& text, const CPoint& pointer, const CRect& bounds);
    const std::string& getText() const { return text; }
    void draw(CDrawContext* context) override;

private:
    std::string text;
    std::vector<std::string> lines;
};

} // namespace VSTGUI
