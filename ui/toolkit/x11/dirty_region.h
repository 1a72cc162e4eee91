#pragma once
// The areas of the window that wait for a repaint, in whole device pixels.
#include "ui/toolkit/platform_frame.h"

#include <vector>

namespace VSTGUI {
namespace X11 {

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    long long area() const { return empty() ? 0 : (long long)width() * height(); }
};

class DirtyRegion {
public:
    // Rounds outwards to whole pixels, clips to the window and merges with what is there:
    // a rectangle inside another is dropped, two become their union when that costs no
    // more area than painting both.
    void add(const PlatformRect& r, int windowWidth, int windowHeight);
    bool empty() const { return rects.empty(); }
    void clear() { rects.clear(); }
    const std::vector<PixelRect>& rectangles() const { return rects; }

private:
    void merge(PixelRect r);
    std::vector<PixelRect> rects;
};

} // namespace X11
} // namespace VSTGUI
