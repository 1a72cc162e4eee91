#pragma once
// The about box: hidden until shown, then "about.png" over the whole panel with the version,
// maker, trademark, credit and disclaimer lines in the editor's language. Only a left click in
// its top-right 25 × 25 points closes it.
#include "ui/toolkit/vstgui.h"

#include <array>
#include <string>

namespace VSTGUI {

class CAbout : public CView {
public:
    static constexpr int32_t kLineCount = 9;
    static constexpr CCoord kCloseCorner = 25;

    CAbout(const CRect& size, IControlListener* listener, CFrame* frame);
    ~CAbout() override;

    // 0 English, anything else Japanese.
    void show(int32_t language);
    void hide();
    bool isShown() const { return background != nullptr; }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    // The nine line texts for a language (empty where a slot shows nothing).
    static std::array<std::string, kLineCount> lineTexts(int32_t language);

    CView* background = nullptr;
    IControlListener* listener;
    CFrame* frame;
    CTextLabel* lines[kLineCount] = {};
};

// Places a two-part sentence: both parts on line i when the width is below 521, else one
// part on line i and the other on line i + 1.
void setAboutSentence(std::array<std::string, CAbout::kLineCount>& lines, int32_t i,
                      const char* first, const char* second, int32_t width);

} // namespace VSTGUI
