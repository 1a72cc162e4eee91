/*
 * Builds a tooltip box. The constructor wraps the text to the width the bounds allow, sizes the
 * box to fit its longest line and its line count, and places it beside the pointer inside the
 * bounds. draw then fills and strokes that box and writes the lines one kLineHeight apart.
 * Measuring and drawing use the same small font, so the widths worked out here are the widths
 * drawn.
 */
#include "ui/toolkit/tooltip_view.h"
#include "ui/toolkit/cdrawcontext.h"
#include <algorithm>

namespace VSTGUI {

namespace {
const CFontDesc& tooltipFont() {
    return *kNormalFontSmall;
}
} // namespace

TooltipView::TooltipView(const std::string& text, const CPoint& pointer, const CRect& bounds)
    : CView(CRect()), text(text) {
    CRect inner = bounds;
    inner.inset(kMargin, kMargin);
    // Bounds no wider or taller than twice kMargin inset to an empty rectangle, so the full bounds
    // are used instead.
    if (inner.isEmpty()) inner = bounds;
    lines = wrapText(text, tooltipFont(), inner.getWidth() - 2 * kPadding);
    CCoord width = 0;
    for (auto& line : lines) width = std::max(width, measureStringWidth(line, tooltipFont()));
    width = std::min(width + 2 * kPadding, inner.getWidth());
    // Three lines give 3 × 15 + 2 × 5 = 55 points, cut to the inner height when that is smaller.
    CCoord height = std::min(lines.size() * kLineHeight + 2 * kPadding, inner.getHeight());
    CRect r(pointer.x + 12, pointer.y + 18, pointer.x + 12 + width, pointer.y + 18 + height);
    if (r.right > inner.right) r.offset(inner.right - r.right, 0);
    if (r.bottom > inner.bottom) r.offset(0, pointer.y - 4 - r.bottom); // above the pointer
    if (r.left < inner.left) r.offset(inner.left - r.left, 0);
    if (r.top < inner.top) r.offset(0, inner.top - r.top);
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
