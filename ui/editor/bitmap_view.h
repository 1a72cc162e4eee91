#pragma once
// A bitmap shown in its own size: a tab-less CTabView, transparent around the picture.
#include "pluginterfaces/base/ftypes.h"
#include "ui/toolkit/vstgui.h"

namespace Steinberg {
namespace Vst {

// Shows bitmap at (x, y) of frame (points); the frame owns the view. Null without a frame.
VSTGUI::CView* addBitmapView(const VSTGUI::CResourceDescription& bitmap, VSTGUI::CFrame* frame,
                             int32 x, int32 y);

} // namespace Vst
} // namespace Steinberg
