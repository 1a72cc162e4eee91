#include "ui/toolkit/tooltip_view.h"
#include "ui/toolkit/cdrawcontext.h"
#include <algorithm>

namespace VSTGUI {

namespace {
constexpr CCoord kLineHeight = 15;
constexpr CCoord kPadding = 5;
const CFontDesc& tooltipFont() {
    return *kNormalFontSmall;
}
} // namespace

TooltipView::TooltipView(const std::string& text, const CPoint& pointer, const CRect& bounds)
    : CView(CRect()), text(text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    CCoord width = 0;
    for (auto& line : lines) width = std::max(width, measureStringWidth(line, tooltipFont()));
    width = std::min(width + 2 * kPadding, bounds.getWidth());
    CCoord height = std::min(lines.size() * kLineHeight + 2 * kPadding, bounds.getHeight());
    CRect r(pointer.x + 12, pointer.y + 18, pointer.x + 12 + width, pointer.y + 18 + height);
    if (r.right > bounds.right) r.offset(bounds.right - r.right, 0);
    if (r.bottom > bounds.bottom) r.offset(0, pointer.y - 4 - r.bottom); // above the pointer
    if (r.left < bounds.left) r.offset(bounds.left - r.left, 0);
    if (r.top < bounds.top) r.offset(0, bounds.top - r.top);
    setViewSize(r, false);
    setMouseEnabled(false);
    setTransparency(true);
}

void TooltipView::draw(CDrawContext* context) {
    context->setFillColor(CColor(255, 255, 225));
    context->setFrameColor(CColor(60, 60, 60));
    context->setLineWidth(1);
    context->drawRect(size, kDrawFilledAndStroked);
    context->setFont(&tooltipFont());
    context->setFontColor(kBlackCColor);
    CRect line(size.left + kPadding, size.top + kPadding, size.right - kPadding,
               size.top + kPadding + kLineHeight);
    for (auto& text : lines) {
        context->drawString(text, line, kLeftText);
        line.offset(0, kLineHeight);
    }
}

} // namespace VSTGUI
