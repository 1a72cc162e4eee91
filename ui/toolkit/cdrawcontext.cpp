/*
 * Wraps a cairo context for view drawing. Colours, line width, font and a global alpha are held
 * here and applied at each draw call. A clip rectangle and an origin are tracked alongside cairo's
 * own state so that views can query them. saveState and restoreState push and pop cairo's state
 * and these values together. The destructor unwinds unbalanced saves, then the save taken in the
 * constructor. Text goes through pango with the toolkit's fonts.
 */
#include "ui/toolkit/cdrawcontext.h"
#include "ui/toolkit/text_layout.h"
#include <cairo.h>
#include <pango/pangocairo.h>

namespace VSTGUI {

CDrawContext::CDrawContext(cairo_t* cr, double scale)
    : cr(cr), scale(scale), font(kNormalFont->getName(), kNormalFont->getSize()) {
    // Paired with the restore in the destructor, so nothing set through this object stays in the
    // caller's cairo state.
    cairo_save(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // The clip starts as cairo's current clip extents in the user coordinates in force at
    // construction.
    clip = CRect(x1, y1, x2, y2);
}

CDrawContext::~CDrawContext() {
    while (!stack.empty()) restoreState();
    cairo_restore(cr);
}

void CDrawContext::setFont(const CFontDesc* f) {
    if (!f) return;
    font.setName(f->getName());
    font.setSize(f->getSize());
    font.setStyle(f->getStyle());
}

void CDrawContext::saveState() {
    cairo_save(cr);
    stack.push_back({clip, origin, globalAlpha});
}

void CDrawContext::restoreState() {
    // Surplus restores are ignored, so the constructor's own cairo save can never be popped here.
    if (stack.empty()) return;
    cairo_restore(cr);
    clip = stack.back().clip;
    origin = stack.back().origin;
    globalAlpha = stack.back().alpha;
    stack.pop_back();
}

void CDrawContext::translate(CCoord dx, CCoord dy) {
    cairo_translate(cr, dx, dy);
    origin.offset(dx, dy);
    // The clip is kept in the new coordinates: translating by (10, 5) turns a clip of (0, 0, 100,
    // 100) into (-10, -5, 90, 95).
    clip.offset(-dx, -dy);
}

void CDrawContext::clipRect(const CRect& r) {
    // Intersects with the tracked clip, and cairo_clip intersects too, so clipping only ever
    // narrows until restoreState.
    clip.bound(r);
    cairo_rectangle(cr, clip.left, clip.top, clip.getWidth(), clip.getHeight());
    cairo_clip(cr);
}

CRect CDrawContext::getClipRect() const {
    return clip;
}

void CDrawContext::setSource(const CColor& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0,
                          c.alpha / 255.0 * globalAlpha);
}

void CDrawContext::drawRect(const CRect& r, CDrawStyle style) {
    if (style != kDrawStroked) {
        setSource(fillColor);
        cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
        cairo_fill(cr);
    }
    if (style != kDrawFilled && lineWidth > 0) {
        // Inside the rectangle, so a one-point frame covers whole pixels.
        double half = lineWidth / 2;
        setSource(frameColor);
        cairo_set_line_width(cr, lineWidth);
        cairo_rectangle(cr, r.left + half, r.top + half, r.getWidth() - lineWidth,
                        r.getHeight() - lineWidth);
        cairo_stroke(cr);
    }
}

void CDrawContext::drawEllipse(const CRect& r, CDrawStyle style) {
    // An empty rectangle would give cairo_scale a zero factor, so nothing is drawn.
    if (r.isEmpty()) return;
    auto path = [&] {
        // The scale is undone before the fill or stroke, so only the path is elliptical and the
        // stroke keeps an even width.
        cairo_save(cr);
        cairo_translate(cr, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        cairo_scale(cr, r.getWidth() / 2, r.getHeight() / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    if (style != kDrawStroked) {
        setSource(fillColor);
        path();
        cairo_fill(cr);
    }
    if (style != kDrawFilled) {
        setSource(frameColor);
        cairo_set_line_width(cr, lineWidth);
        path();
        cairo_stroke(cr);
    }
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
    setSource(frameColor);
    cairo_set_line_width(cr, lineWidth);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);
}

void CDrawContext::drawString(const std::string& utf8, const CRect& r, CHoriTxtAlign align) {
    if (utf8.empty()) return;
    PangoContext* context = createTextContext();
    if (!context) return;
    pango_cairo_update_context(cr, context);
    PangoLayout* layout = createTextLayout(context, utf8, font);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Pango extents are in PANGO_SCALE units, converted here to points.
    double width = static_cast<double>(logical.width) / PANGO_SCALE;
    double x = r.left;
    if (align == kCenterText)
        x = (r.left + r.right - width) / 2;
    else if (align == kRightText)
        x = r.right - width;
    double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    // y is the layout's top, chosen so the baseline sits half a cap height below the rectangle's
    // middle. For a 0..20 box at size 12, the cap height is 8.256, so the baseline lands at
    // 14.128.
    double y = (r.top + r.bottom) / 2 + capHeight(font.getSize()) / 2 - baseline;
    setSource(fontColor);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    // Drops the current point left by cairo_move_to, so the next drawing starts a fresh path.
    cairo_new_path(cr);
    // Layout and context are made for each call and released here.
    g_object_unref(layout);
    g_object_unref(context);
}

CCoord CDrawContext::getStringWidth(const std::string& utf8) {
    return measureStringWidth(utf8, font);
}

} // namespace VSTGUI
