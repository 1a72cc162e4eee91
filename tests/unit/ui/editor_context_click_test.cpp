// "control + click: Opens the menu": over the panel and over every kind of control, a Ctrl+left
// click does what a right click does, and a right click opens the settings menu wherever the
// control under it has no use for it.
#include "model/processor_words.h"
#include "tests/unit/ui/editor_fixture.h"
#include "ui/editor/mirelo_gui_editor.h"
#include "ui/editor/product_layout.h"

namespace {

using namespace TestHost;
namespace L = Mirelo::Layout;

// The two button masks compared throughout. Ctrl+left is the left button combined with the control
// modifier.
constexpr uint32_t kRight = kPlatformRButton;
constexpr uint32_t kCtrlLeft = kPlatformLButton | kPlatformControl;

// What a click is expected to leave open: the settings menu, the spot's own option list, or
// nothing.
enum class Opens { SettingsMenu, OwnList, Nothing };

struct Spot {
    const char* what;
    CPoint where; // panel points
    Opens opens;
    // Set to -1 for spots that open no list of their own, which matches Outcome's default.
    int32 listId; // the option menu whose list opens (Opens::OwnList)
};

// Width and height are halved as doubles, so the centre may fall on a half point.
CPoint centreOf(const L::Box& box) {
    return CPoint(box.x + box.width / 2.0, box.y + box.height / 2.0);
}

// Covers the bare panel and one spot for each kind of control. Only the two option menus open
// their own list, named by their parameter ids.
const Spot kSpots[] = {
    {"bare panel", CPoint(200, 300), Opens::SettingsMenu, -1},
    {"knob", centreOf(L::kControlKnob), Opens::SettingsMenu, -1},
    {"value field", centreOf(L::kMixField), Opens::SettingsMenu, -1},
    {"slider", centreOf(L::kGateSlider), Opens::SettingsMenu, -1},
    {"gate field", centreOf(L::kGateField), Opens::SettingsMenu, -1},
    {"button", centreOf(L::kBypassButton), Opens::SettingsMenu, -1},
    {"option menu", centreOf(L::kHarmonyScale), Opens::OwnList, Mirelo::kParamHarmonyScale},
    {"custom note", centreOf(L::customNote(4)), Opens::OwnList, Mirelo::kParamCustomTonic + 4},
};

struct ContextClickFixture : EditorFixture {
    // What a click left open, closed again afterwards.
    struct Outcome {
        bool settingsMenu = false;
        // Holds the id of an open option list, or -1 when none is open.
        int32 ownList = -1;
        // Equality and PrintTo let EXPECT_EQ compare outcomes and print them readably on failure.
        bool operator==(const Outcome& o) const {
            return settingsMenu == o.settingsMenu && ownList == o.ownList;
        }
        friend void PrintTo(const Outcome& o, std::ostream* out) {
            *out << (o.settingsMenu ? "settings menu open" : "settings menu closed")
                 << ", list of parameter " << o.ownList << " open";
        }
    };
    Outcome clickAndSee(const CPoint& where, uint32_t buttons) {
        click(where.x, where.y, buttons);
        // The state is read after a short advance. Escape and a longer advance then close whatever
        // opened, so each call starts from a closed editor.
        window->advance(20);
        Outcome seen;
        seen.settingsMenu = view->menu->mainMenu.isOpen();
        // Every control slot is scanned, only option menus are checked, and the highest open id is
        // recorded.
        for (int32 id = 0; id < GUIEditor::kControlCount; ++id)
            if (auto* menu = dynamic_cast<COptionMenu*>(view->controls[id]))
                if (menu->isOpen()) seen.ownList = id;
        window->key(kPlatformKeyEscape);
        window->advance(300);
        return seen;
    }
    // Every control's value, to see that nothing moved.
    std::vector<float> values() const {
        std::vector<float> out;
        // Empty slots count as 0, so the vector keeps one entry per slot and vectors taken at
        // different times compare entry by entry.
        for (CControl* c : view->controls) out.push_back(c ? c->getValue() : 0.f);
        return out;
    }
};

TEST_F(ContextClickFixture, CtrlLeftClickDoesWhatARightClickDoesOverEveryKindOfControl) {
    ASSERT_EQ(openEditor(), kResultOk);
    for (const Spot& s : kSpots) {
        SCOPED_TRACE(s.what);
        Outcome expected;
        expected.settingsMenu = s.opens == Opens::SettingsMenu;
        expected.ownList = s.opens == Opens::OwnList ? s.listId : -1;
        const auto before = values();
        // Both buttons are tried at each spot against the same expected outcome. Edits are never
        // cleared, so an edit from any spot fails every later check too.
        for (uint32_t buttons : {kRight, kCtrlLeft}) {
            SCOPED_TRACE(buttons == kRight ? "right click" : "Ctrl+left click");
            EXPECT_EQ(clickAndSee(s.where, buttons), expected);
            EXPECT_EQ(values(), before) << "no control changed";
            EXPECT_TRUE(handler.edits.empty()) << "the host heard of nothing";
            EXPECT_EQ(dynamic_cast<CTextEdit*>(view->getFrame()->getFocusView()), nullptr)
                << "no value field edits";
        }
    }
}

TEST_F(ContextClickFixture, TheSettingsMenuOpensAtTheClickedPoint) {
    ASSERT_EQ(openEditor(), kResultOk);
    // A Ctrl+left click at (200, 300) puts the left edge of the menu's first column at x 200.
    click(200, 300, kCtrlLeft);
    window->advance(20);
    OptionMenuOverlay* overlay = view->menu->mainMenu.getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->columnRect(0).left, 200);
    // Its entries are chosen with a Ctrl+left click as with any other click.
    ASSERT_TRUE(overlay->entryRect(0, CMenu::kAboutEntry).getWidth() > 0);
    const CRect about = overlay->entryRect(0, CMenu::kAboutEntry);
    click((about.left + about.right) / 2, (about.top + about.bottom) / 2, kCtrlLeft);
    window->advance(300);
    EXPECT_TRUE(view->about->isShown());
}

TEST_F(ContextClickFixture, DraggingAKnobWithCtrlHeldTurnsNothing) {
    ASSERT_EQ(openEditor(), kResultOk);
    const CPoint knob = centreOf(L::kControlKnob);
    const float before = view->controls[Mirelo::kParamControl]->getValue();
    // The knob is dragged 60 points up in 6 steps with Ctrl held. Its value must stay put, no edit
    // may reach the host, and the settings menu opens instead.
    window->drag(knob.x, knob.y, knob.x, knob.y - 60, 6, kCtrlLeft);
    window->advance(20);
    EXPECT_EQ(view->controls[Mirelo::kParamControl]->getValue(), before);
    EXPECT_TRUE(handler.edits.empty());
    EXPECT_TRUE(view->menu->mainMenu.isOpen()) << "as a right-button drag does";
}

TEST_F(ContextClickFixture, TheMonoLabelPassesBothClicksToTheSettingsMenu) {
    // With this layout the input source is expected to be a text label rather than a control with
    // its own use for clicks.
    layout = Mirelo::kLayoutStereoOut; // mono in
    ASSERT_EQ(openEditor(), kResultOk);
    ASSERT_NE(dynamic_cast<CTextLabel*>(view->controls[Mirelo::kParamInputSource]), nullptr);
    Outcome settings;
    settings.settingsMenu = true;
    for (uint32_t buttons : {kRight, kCtrlLeft})
        EXPECT_EQ(clickAndSee(centreOf(L::kInputSource), buttons), settings) << buttons;
}

TEST_F(ContextClickFixture, NeitherClickReachesTheMenuThroughTheOverlayOrTheAboutBox) {
    ASSERT_EQ(openEditor(), kResultOk);
    // While the about box is shown, neither button opens anything, and the box stays. The same
    // holds for the overlay built from status 0.
    view->about->show(0);
    for (uint32_t buttons : {kRight, kCtrlLeft})
        EXPECT_EQ(clickAndSee(centreOf(L::kControlKnob), buttons), Outcome()) << buttons;
    EXPECT_TRUE(view->about->isShown()) << "and the box stays";
    view->about->hide();
    status = 0;
    controller->statusChanged();
    ASSERT_NE(view->overlayView, nullptr);
    for (uint32_t buttons : {kRight, kCtrlLeft})
        EXPECT_EQ(clickAndSee(centreOf(L::kControlKnob), buttons), Outcome()) << buttons;
    EXPECT_TRUE(handler.edits.empty());
}

} // namespace
