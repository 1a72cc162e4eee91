#pragma once
// Drawing over a cairo context whose transform already maps points to device pixels.
#include "ui/toolkit/ccolor.h"
#include "ui/toolkit/cfont.h"
#include "ui/toolkit/cgeometry.h"
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace VSTGUI {

enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };
enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

class CDrawContext {
public:
    // scale: device pixels per point (the frame's zoom); picks bitmap variants.
    CDrawContext(cairo_t* cr, double scale);
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    cairo_t* getCairo() const { return cr; }
    double getScaleFactor() const { return scale; }

    void setFillColor(const CColor& c) { fillColor = c; }
    void setFrameColor(const CColor& c) { frameColor = c; }
    void setFontColor(const CColor& c) { fontColor = c; }
    void setLineWidth(CCoord w) { lineWidth = w; }
    void setFont(const CFontDesc* font);
    const CColor& getFillColor() const { return fillColor; }
    const CColor& getFrameColor() const { return frameColor; }
    const CColor& getFontColor() const { return fontColor; }

    // Multiplies every later drawing's alpha (nested views multiply further).
    void setGlobalAlpha(float alpha) { globalAlpha = alpha; }
    float getGlobalAlpha() const { return globalAlpha; }

    // Clip and origin, saved and restored together.
    void saveState();
    void restoreState();
    // Moves the origin (in points of the current coordinates).
    void translate(CCoord dx, CCoord dy);
    // Narrows the clip to r (current coordinates); getClipRect is in current coordinates.
    void clipRect(const CRect& r);
    CRect getClipRect() const;

    void drawRect(const CRect& r, CDrawStyle style = kDrawStroked);
    void drawEllipse(const CRect& r, CDrawStyle style = kDrawStroked);
    void drawLine(const CPoint& from, const CPoint& to);
    // One line of text, vertically centred on the font's capital letters.
    void drawString(const std::string& utf8, const CRect& r, CHoriTxtAlign align = kCenterText);
    CCoord getStringWidth(const std::string& utf8);

private:
    void setSource(const CColor& c);

    cairo_t* cr;
    double scale;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    CCoord lineWidth = 1;
    CFontDesc font;
    float globalAlpha = 1.f;
    struct State {
        CRect clip;
        CPoint origin;
        float alpha;
    };
    std::vector<State> stack;
    CRect clip;    // in the coordinates of origin
    CPoint origin; // offset of the current coordinates from the frame's
};

} // namespace VSTGUI
