#pragma once
// A 520 × 310 frame open on the offscreen window, a listener and an editor that record what
// the controls tell them, and bitmaps drawn by the test itself.
#include "ui/toolkit/offscreen_frame.h"
#include "ui/toolkit/vstgui.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace toolkit_test {

using namespace VSTGUI;

// Records the listener calls of controls as "begin 7", "changed 7", "end 7".
struct RecordingListener : IControlListener {
    std::vector<std::string> calls;
    void valueChanged(CControl* c) override { calls.push_back("changed " + tagOf(c)); }
    void controlBeginEdit(CControl* c) override { calls.push_back("begin " + tagOf(c)); }
    void controlEndEdit(CControl* c) override { calls.push_back("end " + tagOf(c)); }
    static std::string tagOf(CControl* c) { return c ? std::to_string(c->getTag()) : "null"; }
    int count(const std::string& call) const;
};

// Records the gestures the frame reports to its editor as "host begin 7", "host end 7".
struct RecordingEditor : VSTGUIEditorInterface {
    std::vector<std::string>* log = nullptr;
    int32_t knobMode = -1;
    int32_t getKnobMode() const override { return knobMode; }
    void beginEdit(int32_t tag) override {
        if (log) log->push_back("host begin " + std::to_string(tag));
    }
    void endEdit(int32_t tag) override {
        if (log) log->push_back("host end " + std::to_string(tag));
    }
};

// A bitmap of width × height points filled with one colour per horizontal band of
// bandHeight points (a film strip when there are several), with a 1× and a 2× image.
CBitmap* makeBitmap(int width, int height, const std::vector<uint32_t>& bandColours,
                    int bandHeight = 0);
// Writes a PNG of one colour (for loading by name).
void writePng(const std::string& path, int width, int height, uint32_t argb);
std::string artifactsDir();
std::string tempDir();

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Device pixels of a point at the frame's zoom.
    double px(double points) const { return points * frame->getZoom(); }
    int32_t clickAt(double x, double y, uint32_t buttons = kPlatformLButton) {
        return window->click(px(x), px(y), buttons);
    }
    void dragFrom(double x0, double y0, double x1, double y1, uint32_t buttons = kPlatformLButton) {
        window->drag(px(x0), px(y0), px(x1), px(y1), 8, buttons);
    }
    void moveTo(double x, double y) { window->mouseMove(px(x), px(y)); }

    RecordingListener listener;
    RecordingEditor editor;
    CFrame* frame = nullptr;
    OffscreenPlatformFrame* window = nullptr;
};

} // namespace toolkit_test
