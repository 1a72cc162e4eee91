/*
 * A display control draws its background, an optional frame and one line of text. The text comes
 * from displayText, which by default formats the value through an optional callback and in
 * CTextLabel returns a stored string. Each appearance setter in this file except setTextInset
 * requests a redraw, and the font is held by reference count.
 */
#include "ui/toolkit/cparamdisplay.h"
#include "ui/toolkit/cbitmap.h"
#include <cstdio>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, -1, background), style(style) {
    // Starts with the normal font, so drawText has a font from the start.
    setFont(kNormalFont);
}

CParamDisplay::~CParamDisplay() {
    if (font) font->forget();
}

void CParamDisplay::setFont(CFontRef f) {
    // A null font or the current one changes nothing; the new font is remembered before the old
    // one is forgotten.
    if (!f || f == font) return;
    f->remember();
    if (font) font->forget();
    font = f;
    invalid();
}

void CParamDisplay::setFontColor(const CColor& c) {
    fontColor = c;
    invalid();
}

void CParamDisplay::setBackColor(const CColor& c) {
    backColor = c;
    invalid();
}

void CParamDisplay::setFrameColor(const CColor& c) {
    frameColor = c;
    invalid();
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign a) {
    horiAlign = a;
    invalid();
}

void CParamDisplay::setStyle(int32_t s) {
    style = s;
    invalid();
}

std::string CParamDisplay::displayText() const {
    std::string text;
    if (valueToString && valueToString(value, text, const_cast<CParamDisplay*>(this))) return text;
    char buffer[64];
    // Without a callback, or when it returns false, the value gets two decimals: 0.5 becomes
    // "0.50".
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

void CParamDisplay::drawBack(CDrawContext* context) {
    // kNoDrawStyle skips both background and frame; a transparent view draws neither the fill
    // colour nor the frame, but a bitmap still draws.
    if (style & kNoDrawStyle) return;
    if (CBitmap* bitmap = getBackground()) {
        bitmap->draw(context, size);
    } else if (!getTransparency()) {
        context->setFillColor(backColor);
        context->drawRect(size, kDrawFilled);
    }
    if (!(style & kNoFrame) && !getTransparency()) {
        context->setFrameColor(frameColor);
        context->setLineWidth(1);
        context->drawRect(size, kDrawStroked);
    }
}

void CParamDisplay::drawText(CDrawContext* context, const std::string& text) {
    if (style & (kNoTextStyle | kNoDrawStyle)) return;
    CRect r = size;
    // The text rect shrinks by textInset on each side.
    r.inset(textInset.x, textInset.y);
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text, r, horiAlign);
}

void CParamDisplay::draw(CDrawContext* context) {
    drawBack(context);
    drawText(context, displayText());
}

// A null text becomes an empty string.
CTextLabel::CTextLabel(const CRect& size, UTF8StringPtr text, CBitmap* background, int32_t style)
    : CParamDisplay(size, background, style), text(text ? text : "") {}

void CTextLabel::setText(const std::string& t) {
    // Setting the same text does not redraw.
    if (t == text) return;
    text = t;
    invalid();
}

bool CTextLabel::sizeToFit() {
    if (!font) return false;
    CCoord width = measureStringWidth(text, *font);
    if (width <= 0) return false;
    CRect r = size;
    // Example: text 40 points wide with an x inset of 4 gives a width of 48, and the mouseable
    // area follows the new rect.
    r.setWidth(width + 2 * textInset.x);
    setViewSize(r);
    setMouseableArea(r);
    return true;
}

} // namespace VSTGUI
