// Right clicks and Ctrl+left clicks: a Ctrl+left press is a right click from its press to its
// release, and a control with no use for a right click lets it through to the panel below.
#include "tests/unit/toolkit/toolkit_fixture.h"
#include <functional>

namespace toolkit_test {
namespace {

// Records the buttons of every event it gets; answers mouse-downs as told.
struct ButtonProbe : CView {
    ButtonProbe(const CRect& r, std::function<CMouseEventResult(const CButtonState&)> answer)
        : CView(r), answer(std::move(answer)) {}
    CMouseEventResult onMouseDown(CPoint&, const CButtonState& buttons) override {
        downs.push_back(buttons);
        return answer(buttons);
    }
    CMouseEventResult onMouseMoved(CPoint&, const CButtonState& buttons) override {
        moves.push_back(buttons);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint&, const CButtonState& buttons) override {
        ups.push_back(buttons);
        return kMouseEventHandled;
    }
    std::function<CMouseEventResult(const CButtonState&)> answer;
    std::vector<uint32_t> downs, moves, ups;
};

// A panel under everything that takes right clicks only, as the editor's settings menu does.
class ContextClickTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        panel = new ButtonProbe(CRect(0, 0, 520, 310), [](const CButtonState& b) {
            return b.isRightButton() ? kMouseDownEventHandledButDontNeedMovedOrUpEvents
                                     : kMouseEventNotImplemented;
        });
        panel->setTransparency(true);
        frame->addView(panel);
    }
    ButtonProbe* panel = nullptr;
};

constexpr uint32_t kCtrlLeft = kPlatformLButton | kPlatformControl;

TEST_F(ContextClickTest, OverEveryKindOfViewCtrlLeftDoesWhatARightClickDoes) {
    const CRect box(100, 100, 160, 130);
    SharedPointer<CBitmap> bitmap = makeOwned(makeBitmap(60, 60, {0xFF303030, 0xFF909090}, 30));
    SharedPointer<CBitmap> handle = makeOwned(makeBitmap(6, 6, {0xFFFFFFFF}));
    struct Case {
        const char* kind;
        std::function<CView*()> make;
        bool panelGetsIt; // else the view keeps it
        bool listOpens;
    };
    COptionMenu* menu = nullptr;
    const Case cases[] = {
        {"bare panel", [] { return nullptr; }, true, false},
        {"knob", [&] { return new CKnob(box, &listener, 14, bitmap, handle); }, true, false},
        {"slider",
         [&] { return new CHorizontalSlider(box, &listener, 8, 100, 160, handle, bitmap); }, true,
         false},
        {"button", [&] { return new COnOffButton(box, &listener, 1, bitmap); }, true, false},
        {"value field", [&] { return new CTextEdit(box, &listener, 19, "50.00"); }, true, false},
        {"label", [&] { return new CTextLabel(box, "Mono"); }, true, false},
        {"option menu",
         [&] {
             menu = new COptionMenu(box, &listener, 10);
             menu->addEntry("Vizav Eruzov");
             menu->addEntry("Harmonizer");
             return menu;
         },
         false, true},
        {"opaque picture", [&] { return new CView(box); }, false, false},
    };
    for (const Case& c : cases) {
        for (uint32_t buttons : {static_cast<uint32_t>(kPlatformRButton), kCtrlLeft}) {
            SCOPED_TRACE(std::string(c.kind) + (buttons == kCtrlLeft ? ", Ctrl+left" : ", right"));
            menu = nullptr;
            CView* view = c.make();
            auto* control = dynamic_cast<CControl*>(view);
            if (view) frame->addView(view);
            const float before = control ? control->getValue() : 0.f;
            panel->downs.clear();
            listener.calls.clear();
            clickAt(130, 115, buttons);
            if (c.panelGetsIt) {
                ASSERT_EQ(panel->downs.size(), 1u);
                EXPECT_EQ(panel->downs[0], static_cast<uint32_t>(kRButton))
                    << "a right click, with no Ctrl left in it";
            } else {
                EXPECT_TRUE(panel->downs.empty());
            }
            EXPECT_EQ(menu && menu->isOpen(), c.listOpens);
            if (control) {
                EXPECT_EQ(control->getValue(), before) << "nothing changes";
            }
            EXPECT_TRUE(listener.calls.empty()) << "no gesture, no edit";
            EXPECT_EQ(dynamic_cast<CTextEdit*>(frame->getFocusView()), nullptr)
                << "no field starts editing";
            if (view) frame->removeView(view);
        }
    }
}

TEST_F(ContextClickTest, TheWholePressOfACtrlLeftClickIsARightClick) {
    auto* grabber = new ButtonProbe(CRect(100, 100, 200, 200),
                                    [](const CButtonState&) { return kMouseEventHandled; });
    frame->addView(grabber);
    // Ctrl let go halfway through the drag: still the right button until the release.
    window->mouseDown(px(150), px(150), kCtrlLeft);
    window->mouseMove(px(160), px(150), kCtrlLeft);
    window->mouseMove(px(170), px(150), kPlatformLButton);
    window->mouseUp(px(170), px(150), kPlatformLButton);
    const uint32_t right = kRButton;
    EXPECT_EQ(grabber->downs, std::vector<uint32_t>({right}));
    EXPECT_EQ(grabber->moves, std::vector<uint32_t>({right, right}));
    EXPECT_EQ(grabber->ups, std::vector<uint32_t>({right}));
    // The next plain press is a left one again, even with Ctrl pressed during its drag.
    grabber->downs.clear();
    grabber->moves.clear();
    window->mouseDown(px(150), px(150), kPlatformLButton);
    window->mouseMove(px(160), px(150), kCtrlLeft);
    window->mouseUp(px(160), px(150), kPlatformLButton);
    EXPECT_EQ(grabber->downs, std::vector<uint32_t>({kLButton}));
    EXPECT_EQ(grabber->moves, std::vector<uint32_t>({kLButton | kControl}));
    // Shift and Alt stay with the click; only Ctrl becomes the right button.
    grabber->downs.clear();
    window->click(px(150), px(150), kCtrlLeft | kPlatformShift);
    EXPECT_EQ(grabber->downs, std::vector<uint32_t>({kRButton | kShift}));
    EXPECT_TRUE(panel->downs.empty()) << "the grabbing view used them all";
}

} // namespace
} // namespace toolkit_test
