#pragma once
// A control that shows text: its value as text, or (in subclasses) a text of its own.
#include "ui/toolkit/ccolor.h"
#include "ui/toolkit/ccontrol.h"
#include "ui/toolkit/cdrawcontext.h"
#include <functional>
#include <string>

namespace VSTGUI {

enum CParamDisplayStyle : int32_t {
    kNoTextStyle = 1 << 1,
    kNoFrame = 1 << 3,
    kNoDrawStyle = 1 << 5,
};

class CParamDisplay : public CControl {
public:
    // Writes the text of a value; false falls back to two decimals.
    using ValueToStringFunction =
        std::function<bool(float value, std::string& result, CParamDisplay* display)>;

    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
    ~CParamDisplay() override;

    void draw(CDrawContext* context) override;

    void setFont(CFontRef font);
    const CFontDesc* getFont() const { return font; }
    void setFontColor(const CColor& c);
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& c);
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& c);
    const CColor& getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign a);
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    void setTextInset(const CPoint& p) { textInset = p; }
    const CPoint& getTextInset() const { return textInset; }
    void setStyle(int32_t s);
    int32_t getStyle() const { return style; }
    void setValueToStringFunction(ValueToStringFunction f) { valueToString = std::move(f); }
    const ValueToStringFunction& getValueToStringFunction() const { return valueToString; }

    // The text drawn for the current state.
    virtual std::string displayText() const;

protected:
    void drawBack(CDrawContext* context);
    void drawText(CDrawContext* context, const std::string& text);

    ValueToStringFunction valueToString;
    CFontDesc* font = nullptr;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    CPoint textInset;
    int32_t style;
};

class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, UTF8StringPtr text = nullptr, CBitmap* background = nullptr,
               int32_t style = 0);

    virtual void setText(const std::string& text);
    const std::string& getText() const { return text; }
    std::string displayText() const override { return text; }
    // Width = the text's width plus the inset on both sides; the left edge stays.
    bool sizeToFit() override;

protected:
    std::string text;
};

} // namespace VSTGUI
