// The product's editor: its controls at their places, value fields, tooltips in both
// languages and the input-source control that follows the input bus.
#include "model/processor_words.h"
#include "tests/unit/ui/editor_fixture.h"
#include "ui/editor/mirelo_gui_editor.h"
#include "ui/editor/product_layout.h"
#include "ui/editor/product_texts.h"

#include <limits>

namespace {

using namespace TestHost;
using Steinberg::Vst::MireloGUIEditor;
using Steinberg::Vst::percentStringToValue;
namespace L = Mirelo::Layout;

// The language goes in through a loaded state and the zoom through the parameter, both before the
// editor is made, so the view is built with them already in force.
struct ProductFixture : EditorFixture {
    void open(int32 language = 0, double zoomNormalized = 0) {
        auto values = defaultStateValues();
        values[Mirelo::kParamLanguage - 1] = language;
        StateStream state(stateBytes(values));
        ASSERT_EQ(controller->setComponentState(&state.stream), kResultOk);
        controller->setParamNormalized(Mirelo::kParamZoom, zoomNormalized);
        ASSERT_EQ(openEditor(), kResultOk);
        ASSERT_NE(dynamic_cast<MireloGUIEditor*>(view), nullptr);
        handler.edits.clear();
    }
    // The click lands at the middle of the box in panel points (click scales by zoom), and Return
    // commits the typed text.
    void typeInto(const L::Box& box, const std::string& text) {
        click(box.x + box.width / 2.0, box.y + box.height / 2.0);
        window->type(text);
        window->key(kPlatformKeyReturn);
    }
};

// id indexes view->controls, or view->valueTexts when field is true.
struct Placed {
    int32 id;
    L::Box box;
    bool field; // true: the value field's rectangle
};

// Ids 14, 18, 19 and 8 appear twice, once for the control and once for its value field.
// customNote(n) belongs to id 20 + n: customNote(0) to 20 and customNote(11) to 31.
const Placed kPlaced[] = {
    {1, L::kBypassButton, false},  {10, L::kType, false},         {12, L::kControlStart, false},
    {13, L::kControlEnd, false},   {14, L::kControlKnob, false},  {14, L::kControlField, true},
    {15, L::kHarmonyKey, false},   {16, L::kHarmonyScale, false}, {18, L::kAttackKnob, false},
    {18, L::kAttackField, true},   {19, L::kMixKnob, false},      {19, L::kMixField, true},
    {11, L::kProcessMode, false},  {17, L::kTrackMode, false},    {8, L::kGateSlider, false},
    {8, L::kGateField, true},      {2, L::kInputSource, false},   {20, L::customNote(0), false},
    {22, L::customNote(2), false}, {23, L::customNote(3), false}, {31, L::customNote(11), false},
};

struct LanguageZoom {
    int32 language;
    double zoom;
    const char* artefact;
};

// Each parameter runs the layout check at one language and one zoom and writes its own image file.
class ProductLayout : public ProductFixture, public ::testing::WithParamInterface<LanguageZoom> {};

TEST_P(ProductLayout, EveryControlSitsAtItsPlace) {
    open(GetParam().language, GetParam().zoom);
    for (const Placed& p : kPlaced) {
        CView* v = p.field ? static_cast<CView*>(view->valueTexts[p.id])
                           : static_cast<CView*>(view->controls[p.id]);
        ASSERT_NE(v, nullptr) << p.id;
        // Rectangles are compared with the boxes in panel points at every zoom; at 200 % the
        // frame's zoom scales them, not the view sizes.
        const CRect& r = v->getViewSize();
        EXPECT_EQ(r.left, p.box.x) << p.id;
        EXPECT_EQ(r.top, p.box.y) << p.id;
        EXPECT_EQ(r.getWidth(), p.box.width) << p.id;
        EXPECT_EQ(r.getHeight(), p.box.height) << p.id;
    }
    for (int32 id = 20; id <= 31; ++id) EXPECT_NE(view->controls[id], nullptr) << id;
    // These texts and the Type index 25 are what the default state shows.
    EXPECT_EQ(view->valueTexts[14]->getText(), "0.00");
    EXPECT_EQ(view->valueTexts[8]->getText(), "50.00");
    EXPECT_EQ(view->valueTexts[19]->getText(), "100.00");
    EXPECT_EQ(static_cast<COptionMenu*>(view->controls[12])->getCurrentIndex(), 25);
    const int32 l = GetParam().language;
    EXPECT_EQ(view->controls[16]->getTooltipText(), Mirelo::kTooltipHarmonyScale[l]);
    EXPECT_EQ(view->valueTexts[19]->getTooltipText(), Mirelo::kTooltipMix[l]);
    EXPECT_EQ(view->controls[27]->getTooltipText(), Mirelo::kTooltipCustomNotes[l]);
    EXPECT_EQ(view->controls[2]->getTooltipText(), Mirelo::kTooltipInputSource[l]);
    // Only the save must succeed; the image is written to the artefacts folder and not compared.
    window->renderAll();
    EXPECT_TRUE(window->savePng(artefactPath(GetParam().artefact)));
}

// Zoom 0.0 is 100 % and 1.0 is 200 %; language 0 and 1 index the text tables.
INSTANTIATE_TEST_SUITE_P(LanguagesAndZooms, ProductLayout,
                         ::testing::Values(LanguageZoom{0, 0.0, "product_en_100.png"},
                                           LanguageZoom{1, 0.0, "product_ja_100.png"},
                                           LanguageZoom{0, 1.0, "product_en_200.png"},
                                           LanguageZoom{1, 1.0, "product_ja_200.png"}));

TEST(PercentStringToValue, ClampsToTheParametersRange) {
    struct Case {
        const char* text;
        float value;
    };
    // Text is read as a percent and clamped to 0 to 1: "37.5" gives 0.375, "150" gives 1 and "-5"
    // gives 0. "12abc" gives 0.12, so a leading number counts and the rest is dropped. Unreadable,
    // empty and "nan" text give 0, and the call returns true every time.
    const Case cases[] = {{"150", 1.f}, {"100", 1.f},     {"37.5", 0.375f},
                          {"-5", 0.f},  {"abc", 0.f},     {"", 0.f},
                          {"nan", 0.f}, {"12abc", 0.12f}, {"0.5", 0.005f}};
    for (const Case& c : cases) {
        float v = -1;
        EXPECT_TRUE(percentStringToValue(c.text, v));
        EXPECT_FLOAT_EQ(v, c.value) << c.text;
    }
    float v = -1;
    EXPECT_TRUE(percentStringToValue(nullptr, v));
    EXPECT_EQ(v, 0.f);
}

TEST_F(ProductFixture, TypedPercentagesSetTheKnobAndTheField) {
    open();
    struct Case {
        const char* typed;
        double normalized;
        const char* shown;
    };
    // Cases run in order on the same field; each typed text sets the parameter, the knob and the
    // field's two-decimal text, for example "150" clamping to 1.0 and showing "100.00".
    const Case cases[] = {{"150", 1.0, "100.00"},
                          {"37.5", 0.375, "37.50"},
                          {"-5", 0.0, "0.00"},
                          {"abc", 0.0, "0.00"}};
    for (const Case& c : cases) {
        typeInto(L::kMixField, c.typed);
        EXPECT_NEAR(controller->getParamNormalized(Mirelo::kParamMix), c.normalized, 1e-6)
            << c.typed;
        EXPECT_EQ(view->valueTexts[Mirelo::kParamMix]->getText(), c.shown) << c.typed;
        EXPECT_NEAR(view->controls[Mirelo::kParamMix]->getValueNormalized(), c.normalized, 1e-6);
    }
}

TEST_F(ProductFixture, OptionMenuChangedByTheMouse) {
    open();
    const L::Box box = L::customNote(0);
    click(box.x + 10, box.y + 10);
    window->advance(20);
    auto* menu = static_cast<COptionMenu*>(view->controls[Mirelo::kParamCustomTonic]);
    ASSERT_TRUE(menu->isOpen());
    // Row 12 is plain value 12, and the mouse choice reaches the host as one gesture: begin,
    // value, end.
    ASSERT_TRUE(clickRect(menu->getOverlay()->entryRect(0, 12))); // "0"
    window->advance(300);
    EXPECT_EQ(menu->getCurrentIndex(), 12);
    EXPECT_EQ(
        controller->normalizedParamToPlain(
            Mirelo::kParamCustomTonic, controller->getParamNormalized(Mirelo::kParamCustomTonic)),
        12);
    const auto edits = editsOf(Mirelo::kParamCustomTonic);
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].kind, 'b');
    EXPECT_EQ(edits[1].kind, 'p');
    EXPECT_EQ(edits[2].kind, 'e');
}

TEST_F(ProductFixture, InputSourceFollowsTheInputBus) {
    open();
    // Normalized 2/3 is menu index 2, which the stereo menu must show again at the end.
    controller->setParamNormalized(Mirelo::kParamInputSource, 2.0 / 3.0);
    ASSERT_NE(dynamic_cast<COptionMenu*>(view->controls[2]), nullptr);

    // An output-only stereo layout word means a mono input, so a "Mono" label takes the place of
    // the menu.
    layout = Mirelo::kLayoutStereoOut; // mono in
    controller->busLayoutChanged();
    auto* mono = dynamic_cast<CTextLabel*>(view->controls[2]);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(dynamic_cast<COptionMenu*>(view->controls[2]), nullptr);
    EXPECT_EQ(mono->getText(), "Mono");
    EXPECT_EQ(mono->getTooltipText(), Mirelo::kTooltipInputSourceStereoOnly[0]);
    // The parameter keeps its value meanwhile, and automation still reaches the label.
    EXPECT_EQ(controller->setParamNormalized(Mirelo::kParamInputSource, 1.0), kResultOk);
    controller->setParamNormalized(Mirelo::kParamInputSource, 2.0 / 3.0);

    layout = Mirelo::kLayoutStereoIn | Mirelo::kLayoutStereoOut;
    controller->busLayoutChanged();
    auto* menu = dynamic_cast<COptionMenu*>(view->controls[2]);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_EQ(view->getFrame()->isChild(mono), false);
}

TEST_F(ProductFixture, LanguageSwitchRewritesEveryTooltip) {
    open();
    // The mono layout makes control 2 the label, whose stereo-only tooltip is checked on its own
    // after the loop.
    layout = Mirelo::kLayoutStereoOut;
    controller->busLayoutChanged();
    ASSERT_TRUE(chooseSetting(&view->menu->languageMenu, 1));
    for (const Placed& p : kPlaced) {
        if (p.id == 2) continue;
        const CView* v = p.field ? static_cast<CView*>(view->valueTexts[p.id])
                                 : static_cast<CView*>(view->controls[p.id]);
        // After switching to language 1, no placed view may keep a tooltip holding "Selects", and
        // none may be left empty.
        EXPECT_EQ(v->getTooltipText().find("Selects"), std::string::npos) << p.id;
        EXPECT_FALSE(v->getTooltipText().empty()) << p.id;
    }
    EXPECT_EQ(view->controls[2]->getTooltipText(), Mirelo::kTooltipInputSourceStereoOnly[1]);
    EXPECT_EQ(view->controls[31]->getTooltipText(), Mirelo::kTooltipCustomNotes[1]);
}

TEST_F(ProductFixture, InputSourceMenuBeforeTheProcessorLinks) {
    // With no processor words, the editor shows the input-source menu and no overlay.
    controller->processorLayout = nullptr;
    controller->processorStatus = nullptr;
    open();
    EXPECT_NE(dynamic_cast<COptionMenu*>(view->controls[2]), nullptr);
    EXPECT_EQ(view->overlayView, nullptr);
}

} // namespace

namespace {

using namespace TestHost;
namespace L = Mirelo::Layout;

TEST_F(ProductFixture, HostScaleChangeWhileAFieldEditsOrAMenuIsOpen) {
    open();
    FUnknownPtr<IPlugViewContentScaleSupport> scale(static_cast<IPlugView*>(view));
    ASSERT_TRUE(scale);
    click(L::kMixField.x + 10, L::kMixField.y + 10);
    window->type("25");
    // A content-scale change in the middle of an edit keeps the typed "25", which Return then
    // commits as 0.25.
    EXPECT_EQ(scale->setContentScaleFactor(1.5f), kResultTrue);
    window->key(kPlatformKeyReturn);
    EXPECT_NEAR(controller->getParamNormalized(Mirelo::kParamMix), 0.25, 1e-6);

    auto* menu = static_cast<COptionMenu*>(view->controls[Mirelo::kParamType]);
    click(L::kType.x + 10, L::kType.y + 10);
    window->advance(20);
    ASSERT_TRUE(menu->isOpen());
    // The scale changes with the Type menu open. Escape still cancels it, the window becomes 520 ×
    // 2 = 1040 wide, and Type stays at 0.
    EXPECT_EQ(scale->setContentScaleFactor(2.f), kResultTrue);
    window->renderAll();
    window->key(kPlatformKeyEscape);
    window->advance(300);
    EXPECT_EQ(window->width(), 1040);
    EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamType), 0.0);
}

} // namespace
