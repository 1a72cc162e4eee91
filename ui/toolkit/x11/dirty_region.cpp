/*
 * Keeps the list of pixel rectangles that wait for a repaint. add turns a fractional rectangle
 * into a whole-pixel one clipped to the window and drops it when empty. merge folds it into the
 * list, repeating until no kept rectangle contains it or is worth uniting with it.
 */
#include "ui/toolkit/x11/dirty_region.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {
namespace X11 {
namespace {

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

int clampToInt(double v, int lo, int hi) {
    if (!(v >= lo)) return lo; // also NaN
    if (v >= hi) return hi;
    return static_cast<int>(v);
}

} // namespace

void DirtyRegion::add(const PlatformRect& r, int windowWidth, int windowHeight) {
    // Left 10.5 and right 20.2 become pixels 10 and 21. A rectangle wholly left of the window
    // clamps to 0..0 and is dropped as empty.
    PixelRect p{clampToInt(std::floor(r.left), 0, windowWidth),
                clampToInt(std::floor(r.top), 0, windowHeight),
                clampToInt(std::ceil(r.right), 0, windowWidth),
                clampToInt(std::ceil(r.bottom), 0, windowHeight)};
    if (!p.empty()) merge(p);
}

void DirtyRegion::merge(PixelRect r) {
    // A union can swallow other rectangles, so merge until nothing changes.
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            const PixelRect& o = rects[i];
            if (contains(o, r)) return;
            const PixelRect u = unite(o, r);
            // Two 10 × 10 squares side by side unite into 20 × 10, area 200 = 100 + 100, so they
            // merge. Two squares far apart on a diagonal give a larger union and stay separate.
            if (contains(r, o) || u.area() <= o.area() + r.area()) {
                r = u;
                rects.erase(rects.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
    rects.push_back(r);
}

} // namespace X11
} // namespace VSTGUI
