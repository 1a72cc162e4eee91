/*
 * Builds the about screen as a background bitmap plus one text label per non-empty line of a fixed
 * line table, laid over the editor's frame. lineTexts fills the table in English or Japanese, with
 * setAboutSentence placing a two-part sentence either on one line or on two. show puts the labels
 * on the frame and makes the view take mouse clicks. hide removes them and makes the view
 * transparent again. A left click in the top-right close corner hides the screen and tells the
 * listener.
 */
#include "ui/editor/about_box.h"

#include "model/parameters.h"
#include "ui/editor/bitmap_view.h"
#include "ui/editor/overlay_label.h"
#include "ui/editor/product_layout.h"

namespace VSTGUI {
namespace {

#if defined(MIRELO_BUILD_SSE)
constexpr const char* kVersionLine = "version: 1.0.2.11,  SSE";
#else
constexpr const char* kVersionLine = "version: 1.0.2.11";
#endif
constexpr const char* kNoticeLine = "Copyright (C) 2026 Quillmoor. All rights reserved.";
constexpr const char* kTrademarkLine =
    "VST is a registered trademark of Steinberg Media Technologies GmbH.";
// Only what the bundle really uses is credited: the FFT is the plug-in's own code.
constexpr const char* kSleefCredit[2] = {"\"SLEEF\" is used.", "\"SLEEF\" を使用しています。"};
constexpr int32_t kAboutLineWidth = 375;
constexpr CCoord kLineHeight = 20;
constexpr CCoord kLineLeft = 20;

} // namespace

// Both slots i and i+1 must exist, or nothing is written. With kAboutLineWidth 375, which is under
// 521, the halves are joined into lines[i] and lines[i+1] is cleared, so show skips it.
void setAboutSentence(std::array<std::string, CAbout::kLineCount>& lines, int32_t i,
                      const char* first, const char* second, int32_t width) {
    if (i < 0 || i + 1 >= CAbout::kLineCount) return;
    if (width < 521) {
        lines[i] = std::string(first) + second;
        lines[i + 1].clear();
    } else {
        lines[i] = first;
        lines[i + 1] = second;
    }
}

std::array<std::string, CAbout::kLineCount> CAbout::lineTexts(int32_t language) {
    std::array<std::string, kLineCount> lines;
    const bool english = language == Mirelo::kLanguageEnglish;
    lines[0] = kVersionLine;
    lines[1] = kNoticeLine;
    lines[2] = kTrademarkLine;
    // lines[3] stays empty, so show stacks the credit directly under the trademark line.
    lines[4] = kSleefCredit[english ? 0 : 1];
    if (english) {
        setAboutSentence(lines, 5, "This software is provided \"as is\",",
                         " without warranty of any kind.", kAboutLineWidth);
        setAboutSentence(lines, 7, "Quillmoor accepts no liability",
                         " for any damage arising from its use.", kAboutLineWidth);
    } else {
        lines[5] = "本ソフトウェアの使用により生じたいかなる損害についても、";
        lines[6] = "Quillmoor は一切責任を負いません。";
        setAboutSentence(lines, 7, "本ソフトウェアは現状のまま提供され、",
                         "いかなる保証もありません。", kAboutLineWidth);
    }
    return lines;
}

CAbout::CAbout(const CRect& size, IControlListener* listener, CFrame* frame)
    : CView(size), listener(listener), frame(frame) {
    setTransparency(true);
    setMouseEnabled(false);
}

CAbout::~CAbout() = default;

void CAbout::show(int32_t language) {
    if (!frame) return;
    // Hiding first removes any labels from an earlier show, so none are left on the frame when
    // lines is overwritten.
    if (isShown()) hide();
    background = Steinberg::Vst::addBitmapView("about.png", frame, 0, 0);
    const CCoord width = frame->getViewSize().getWidth();
    const auto texts = lineTexts(language);
    // k counts only the labels actually placed, so empty slots leave no gap: slot 4 is drawn at
    // kAboutTextTop plus 3 times 20.
    int32_t k = 0;
    for (int32_t slot = 0; slot < kLineCount; ++slot) {
        if (texts[slot].empty()) continue;
        const CCoord top = Mirelo::Layout::kAboutTextTop + kLineHeight * k;
        auto* label = makeOverlayLabel(CRect(kLineLeft, top, width - kLineLeft, top + kLineHeight),
                                       texts[slot].c_str());
        frame->addView(label);
        lines[slot] = label;
        label->sizeToFit();
        ++k;
    }
    // Mouse input is enabled only while the screen is shown; hide turns it off again.
    setTransparency(false);
    setMouseEnabled(true);
}

void CAbout::hide() {
    if (frame) {
        if (background) frame->removeView(background);
        for (CTextLabel*& line : lines)
            if (line) frame->removeView(line);
    }
    background = nullptr;
    for (CTextLabel*& line : lines) line = nullptr;
    setTransparency(true);
    setMouseEnabled(false);
}

CMouseEventResult CAbout::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!isShown() || buttons.getButtonState() != kLButton || !frame)
        return kMouseEventNotImplemented;
    const CRect& frameSize = frame->getViewSize();
    const double zoom = frame->getZoom() > 0 ? frame->getZoom() : 1.0;
    // The frame width is divided by the zoom to get the view's own coordinates. For example, a
    // frame 800 wide at zoom 2 puts the corner at 400 minus kCloseCorner.
    const CCoord cornerLeft = (frameSize.right - frameSize.left) / zoom - kCloseCorner;
    // A left click outside the corner is still consumed, so it does not reach the controls
    // underneath.
    if (where.x < cornerLeft || where.y > kCloseCorner)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    hide();
    if (listener) listener->valueChanged(nullptr);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
