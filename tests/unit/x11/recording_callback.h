/*
 * Implements the platform frame's callback for tests. Each call is appended to the list of its
 * kind (draws, mouse, keys) or bumps a counter, and a draw paints the dirty rectangle in one
 * colour so a test can look for it on screen. forget clears everything between steps, and of picks
 * the mouse calls of one kind in their order.
 */
#pragma once
// A stand-in for the frame: paints every dirty area in one colour and records the calls.
#include "ui/toolkit/platform_frame.h"

#include <cairo.h>
#include <vector>

namespace X11Test {

struct MouseCall {
    enum Kind { down, moved, up, wheel, exited } kind;
    double x = 0, y = 0;
    uint32_t buttons = 0;
    double deltaX = 0, deltaY = 0;
};

class RecordingCallback : public VSTGUI::IPlatformFrameCallback {
public:
    static constexpr uint32_t kColour = 0x2080c0; // red, green, blue

    void platformDraw(cairo_t* cr, const VSTGUI::PlatformRect& r) override {
        // Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue, each scaled from 0–255 to cairo's
        // 0–1.
        cairo_set_source_rgb(cr, (colour >> 16) / 255.0, ((colour >> 8) & 0xff) / 255.0,
                             (colour & 0xff) / 255.0);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr);
        draws.push_back(r);
    }
    int32_t platformMouseDown(double x, double y, uint32_t b) override {
        // The deltas stay 0 for every kind but wheel; exited calls also keep x, y and buttons at
        // 0.
        mouse.push_back({MouseCall::down, x, y, b});
        return 1;
    }
    int32_t platformMouseMoved(double x, double y, uint32_t b) override {
        mouse.push_back({MouseCall::moved, x, y, b});
        return 1;
    }
    int32_t platformMouseUp(double x, double y, uint32_t b) override {
        mouse.push_back({MouseCall::up, x, y, b});
        return 1;
    }
    void platformMouseExited() override { mouse.push_back({MouseCall::exited}); }
    bool platformMouseWheel(double x, double y, double dx, double dy, uint32_t b) override {
        mouse.push_back({MouseCall::wheel, x, y, b, dx, dy});
        return true;
    }
    bool platformKeyDown(const VSTGUI::PlatformKeyEvent& key) override {
        keys.push_back(key);
        return true;
    }
    void platformFocusLost() override { ++focusLosses; }
    void platformHidden() override { ++hides; }
    void platformTimer() override { ++timers; }

    std::vector<MouseCall> of(MouseCall::Kind kind) const {
        std::vector<MouseCall> out;
        for (const auto& m : mouse)
            if (m.kind == kind) out.push_back(m);
        return out;
    }
    void forget() {
        draws.clear();
        mouse.clear();
        keys.clear();
        // colour is left as set, so a test that changed it keeps painting in its own colour.
        focusLosses = timers = hides = 0;
    }

    uint32_t colour = kColour; // what the next paints use
    std::vector<VSTGUI::PlatformRect> draws;
    std::vector<MouseCall> mouse;
    std::vector<VSTGUI::PlatformKeyEvent> keys;
    int focusLosses = 0;
    int timers = 0;
    int hides = 0;
};

} // namespace X11Test
