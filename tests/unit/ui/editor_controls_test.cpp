// The factories' controls: user input reaches the controller and the host as edits, and host
// automation moves the controls and their value fields.
#include "tests/unit/ui/editor_fixture.h"
#include "tests/unit/ui/factory_editor.h"

#include <cmath>

namespace {

using namespace TestHost;

struct FactoryEditorFixture : EditorFixture {
    void open(double zoomNormalized = 0) {
        controller->setParamNormalized(Mirelo::kParamZoom, zoomNormalized);
        editor =
            new FactoryEditor(controller, controller->processorLayout, controller->processorStatus);
        ASSERT_EQ(attach(editor), kResultOk);
        handler.edits.clear();
    }
    std::string fieldText(int32 id) const { return view->valueTexts[id]->getText(); }
    // Clicks a field, types, and ends with Return.
    void typeInto(const L::Box& box, const std::string& text) {
        click(box.x + box.width / 2.0, box.y + box.height / 2.0);
        window->type(text);
        window->key(kPlatformKeyReturn);
    }
    FactoryEditor* editor = nullptr;
};

// Each gesture on a control gives begin, performs and end for its parameter, and the
// controller takes the value.
void expectGesture(const std::vector<Edit>& edits, ParamID id, double last) {
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().kind, 'b');
    EXPECT_EQ(edits.back().kind, 'e');
    for (size_t i = 1; i + 1 < edits.size(); ++i) EXPECT_EQ(edits[i].kind, 'p');
    EXPECT_NEAR(edits[edits.size() - 2].value, last, 1e-6);
    for (const Edit& e : edits) EXPECT_EQ(e.id, id);
}

TEST_F(FactoryEditorFixture, FactoriesSizeTheirControlsByTheirBitmaps) {
    open();
    struct Case {
        int32 id;
        L::Box box;
    };
    const Case cases[] = {{1, L::kBypassButton}, {14, L::kControlKnob}, {8, L::kGateSlider}};
    for (const Case& c : cases) {
        const CRect& r = view->controls[c.id]->getViewSize();
        EXPECT_EQ(r.left, c.box.x) << c.id;
        EXPECT_EQ(r.top, c.box.y) << c.id;
        EXPECT_EQ(r.getWidth(), c.box.width) << c.id;
        EXPECT_EQ(r.getHeight(), c.box.height) << c.id;
        EXPECT_EQ(view->controls[c.id]->getListener(), view) << c.id;
        EXPECT_EQ(view->controls[c.id]->getTag(), c.id);
    }
    // The film strip of one image takes the whole bitmap.
    EXPECT_EQ(view->controls[18]->getViewSize().getHeight(), L::kAttackKnob.height);
    // Controls start at the controller's values; fields show them.
    EXPECT_FLOAT_EQ(view->controls[8]->getValueNormalized(), 0.5f);
    EXPECT_EQ(fieldText(8), "50.00");
    EXPECT_EQ(fieldText(14), "0.00");
    EXPECT_EQ(editor->monoLabel->getText(), "Mono");
}

TEST_F(FactoryEditorFixture, ButtonClickIsOneGestureWithItsEdit) {
    open();
    click(L::kBypassButton.x + 10, L::kBypassButton.y + 8);
    expectGesture(handler.edits, 1, 1.0);
    EXPECT_EQ(controller->getParamNormalized(1), 1.0);
    EXPECT_EQ(view->controls[1]->getValue(), 1.f);
}

TEST_F(FactoryEditorFixture, KnobDragMovesTheParameterAndRewritesItsField) {
    open(0.75); // at 175 %, through device pixels
    const double cx = L::kControlKnob.x + 23, cy = L::kControlKnob.y + 23;
    drag(cx, cy, cx, cy - 60); // linear host mode: up raises
    const auto edits = editsOf(14);
    ASSERT_FALSE(edits.empty());
    const double value = controller->getParamNormalized(14);
    EXPECT_GT(value, 0.1);
    expectGesture(edits, 14, value);
    EXPECT_EQ(fieldText(14), formatFixed(value * 100, 2));
}

TEST_F(FactoryEditorFixture, CircularKnobModeFollowsThePointersAngle) {
    controller->setParamNormalized(Mirelo::kParamKnobMode, 1.0); // "Circular"
    open();
    const double cx = L::kControlKnob.x + 23, cy = L::kControlKnob.y + 23;
    drag(cx - 20, cy, cx, cy - 20); // from the left round to the top: half way
    EXPECT_NEAR(controller->getParamNormalized(14), 0.5, 0.03);
    // "Linear" again: the same path only moves it by the distance dragged.
    controller->setParamNormalized(Mirelo::kParamKnobMode, 0.0);
    controller->setParamNormalized(14, 0.0);
    drag(cx - 20, cy, cx - 20, cy - 2);
    EXPECT_LT(controller->getParamNormalized(14), 0.1);
}

TEST_F(FactoryEditorFixture, SliderClickAndWheelReachTheController) {
    open();
    click(L::kGateSlider.x + L::kGateSlider.width - 2, L::kGateSlider.y + 8);
    EXPECT_GT(controller->getParamNormalized(8), 0.8);
    handler.edits.clear();
    EXPECT_TRUE(window->wheel(L::kControlKnob.x + 20, L::kControlKnob.y + 20, 1));
    EXPECT_NEAR(controller->getParamNormalized(14), 0.1, 1e-6);
    window->advance(600); // the wheel gesture ends after a pause
    expectGesture(editsOf(14), 14, 0.1);
}

TEST_F(FactoryEditorFixture, TypingInAFieldMovesItsKnob) {
    open();
    typeInto(L::kControlField, "75");
    EXPECT_NEAR(controller->getParamNormalized(14), 0.75, 1e-6);
    EXPECT_FLOAT_EQ(view->controls[14]->getValueNormalized(), 0.75f);
    EXPECT_EQ(fieldText(14), "75.00");
    ASSERT_FALSE(editsOf(14).empty());
    EXPECT_EQ(editsOf(14).back().kind, 'e');
    // Escape drops what was typed.
    handler.edits.clear();
    click(L::kControlField.x + 5, L::kControlField.y + 5);
    window->type("10");
    window->key(kPlatformKeyEscape);
    EXPECT_NEAR(controller->getParamNormalized(14), 0.75, 1e-6);
    EXPECT_TRUE(handler.edits.empty());
}

TEST_F(FactoryEditorFixture, HostAutomationMovesControlsAndFields) {
    open();
    struct Case {
        ParamID id;
        double normalized;
        float controlValue;
        const char* field; // null: no field
    };
    const Case cases[] = {
        {14, 0.25, 0.25f, "25.00"}, {8, 1.0, 1.f, "100.00"}, {1, 0.5, 1.f, nullptr},
        {1, 0.49, 0.f, nullptr},    {14, 0.0, 0.f, "0.00"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(controller->setParamNormalized(c.id, c.normalized), kResultOk);
        EXPECT_FLOAT_EQ(view->controls[c.id]->getValue(), c.controlValue) << c.id;
        EXPECT_TRUE(view->controls[c.id]->isVisible());
        if (c.field) {
            EXPECT_EQ(fieldText(c.id), c.field) << c.id;
        }
    }
    EXPECT_TRUE(handler.edits.empty()); // automation is not echoed to the host
}

TEST_F(FactoryEditorFixture, FieldsShowAtMostSixteenCharacters) {
    open();
    // "C# (Rel. Major: E)" has 18 characters.
    controller->setParamNormalized(Mirelo::kParamHarmonyKey, 4.0 / 11.0);
    view->updateValueText(Mirelo::kParamHarmonyKey);
    EXPECT_EQ(fieldText(15), "C# (Rel. Major: ");
    for (int32 id : {-1, 43, 1000}) view->updateValueText(id); // out of the table: nothing
}

TEST_F(FactoryEditorFixture, ValueTextHasTwoDecimalsOfThePlainValue) {
    open();
    controller->setParamNormalized(Mirelo::kParamMix, 0.375);
    EXPECT_EQ(view->valueText(Mirelo::kParamMix), "37.50");
    controller->setParamNormalized(Mirelo::kParamControlEnd, 13.0 / 52.0);
    EXPECT_EQ(view->valueText(Mirelo::kParamControlEnd), "13.00");
}

TEST(FormatFixed, WritesFixedNotationWithTheDecimalsAsked) {
    struct Case {
        double value;
        int32 decimals;
        const char* text;
    };
    const Case cases[] = {{50, 2, "50.00"},      {0.125, 2, "0.12"}, {-3.5, 1, "-3.5"},
                          {99.999, 2, "100.00"}, {7, 0, "7"},        {1.5, -3, "2"}};
    for (const Case& c : cases) EXPECT_EQ(formatFixed(c.value, c.decimals), c.text);
}

} // namespace
