#pragma once
// A container that draws its background bitmap. Without tabs (the only use here) it is a
// picture: transparent, so clicks that no child takes fall through to the views below.
#include "ui/toolkit/cviewcontainer.h"

namespace VSTGUI {

class CTabView : public CViewContainer {
public:
    enum TabPosition { kPositionLeft = 0, kPositionRight, kPositionTop, kPositionBottom };

    CTabView(const CRect& size, const CRect& tabSize, CBitmap* background = nullptr,
             TabPosition tabPosition = kPositionTop, int32_t style = 0);

    const CRect& getTabSize() const { return tabSize; }
    TabPosition getTabPosition() const { return tabPosition; }
    int32_t getStyle() const { return style; }

private:
    CRect tabSize;
    TabPosition tabPosition;
    int32_t style;
};

} // namespace VSTGUI
