/*
 * Builds a view that shows a bitmap resource at its own size, at a given point of the frame, and
 * adds it to the frame.
 */
#include "ui/editor/bitmap_view.h"

namespace Steinberg {
namespace Vst {

VSTGUI::CView* addBitmapView(const VSTGUI::CResourceDescription& bitmap, VSTGUI::CFrame* frame,
                             int32 x, int32 y) {
    if (!frame) return nullptr;
    auto picture = VSTGUI::makeOwned(new VSTGUI::CBitmap(bitmap));
    // The view's rectangle spans exactly the picture: a 30 × 16 bitmap at (10, 5) covers 10..40
    // across and 5..21 down.
    const VSTGUI::CRect size(x, y, x + picture->getWidth(), y + picture->getHeight());
    auto* view = new VSTGUI::CTabView(size, size, picture, VSTGUI::CTabView::kPositionTop, 0);
    frame->addView(view);
    return view;
}

} // namespace Vst
} // namespace Steinberg
