/*
 * Builds a container that stores its tab settings, shows the background bitmap when one is given,
 * and starts out transparent.
 */
#include "ui/toolkit/ctabview.h"

namespace VSTGUI {

CTabView::CTabView(const CRect& size, const CRect& tabSize, CBitmap* background,
                   TabPosition tabPosition, int32_t style)
    : CViewContainer(size), tabSize(tabSize), tabPosition(tabPosition), style(style) {
    if (background) setBackground(background);
    setTransparency(true);
}

} // namespace VSTGUI
