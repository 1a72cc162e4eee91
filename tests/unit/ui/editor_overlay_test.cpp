// The status overlay that appears while a menu is open or a value field edits: it closes them
// as a cancel, and nothing behind it takes a click or a key.
#include "tests/unit/ui/editor_fixture.h"
#include "ui/editor/product_layout.h"

#include <functional>

namespace {

using namespace TestHost;
namespace L = Mirelo::Layout;

// Each test starts with the editor open and the edit log and the peer's message log emptied, so
// any entry found later comes from the test's own input.
struct OverlayFixture : EditorFixture {
    void SetUp() override {
        ASSERT_EQ(openEditor(), kResultOk);
        handler.edits.clear();
        peer.messages.clear();
    }
    // Status word 0 followed by statusChanged is what brings the overlay up. The ASSERT stops only
    // this helper, but the test fails if no overlay appears.
    void rateBecomesInvalid() {
        status = 0;
        controller->statusChanged();
        ASSERT_NE(view->overlayView, nullptr);
    }
    OptionMenuOverlay* settingsList() { return view->menu->mainMenu.getOverlay(); }
    // The cast is unchecked, so this is only for ids whose control is a COptionMenu, such as
    // kParamCustomTonic or kParamType.
    COptionMenu* list(int32 id) { return static_cast<COptionMenu*>(view->controls[id]); }
};

// What was open when the overlay came, and where its rows were.
TEST_F(OverlayFixture, AnOverlayClosesWhatIsOpenAndNothingBehindItTakesAClick) {
    // Each case opens something modal through the mouse and returns a row rectangle that was on
    // screen then. Clicking that row once the overlay is up must reach nothing.
    struct Case {
        const char* what;
        std::function<CRect(OverlayFixture&)> open; // returns a row that was on screen
    };
    const Case cases[] = {
        {"settings menu",
         [](OverlayFixture& f) {
             f.click(260, 300, kPlatformRButton);
             f.window->advance(20);
             return f.settingsList()->entryRect(0, CMenu::kResetEntry);
         }},
        {"zoom sub-menu",
         [](OverlayFixture& f) {
             f.click(260, 300, kPlatformRButton);
             f.window->advance(20);
             f.clickRect(f.settingsList()->entryRect(0, 3));
             return f.settingsList()->entryRect(1, 4);
         }},
        {"\"Reset\" chosen and fading",
         [](OverlayFixture& f) {
             f.click(260, 300, kPlatformRButton);
             f.window->advance(20);
             const CRect reset = f.settingsList()->entryRect(0, CMenu::kResetEntry);
             f.clickRect(reset);
             f.window->advance(60);
             return reset;
         }},
        {"option list",
         [](OverlayFixture& f) {
             const L::Box box = L::customNote(0);
             f.click(box.x + 10, box.y + 10);
             f.window->advance(20);
             return f.list(Mirelo::kParamCustomTonic)->getOverlay()->entryRect(0, 12);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Status 1 is restored before each case so the previous case's overlay is gone and the
        // next menu or list can open.
        status = 1;
        controller->statusChanged();
        // The tonic is remembered because the option-list case offers row 12 of that list. After
        // the overlay's click, an unchanged value shows the row was not chosen.
        const double tonic = controller->getParamNormalized(Mirelo::kParamCustomTonic);
        const CRect row = c.open(*this);
        ASSERT_FALSE(row.isEmpty());
        ASSERT_NE(view->getFrame()->getModalView(), nullptr);
        rateBecomesInvalid();
        EXPECT_EQ(view->getFrame()->getModalView(), nullptr);
        EXPECT_FALSE(view->menu->mainMenu.isOpen());
        EXPECT_FALSE(list(Mirelo::kParamCustomTonic)->isOpen());
        // The click, Return and a 300-step advance mirror chooseSetting's wait, so a choice that
        // would arrive late after a fade would still be seen.
        clickRect(row);
        window->key(kPlatformKeyReturn);
        window->advance(300);
        EXPECT_TRUE(peer.messages.empty()); // no "Clear"
        EXPECT_TRUE(handler.edits.empty());
        // Zoom was never set by this fixture and stays 0.0; the zoom sub-menu's row 4 would have
        // changed it.
        EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamZoom), 0.0);
        EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamCustomTonic), tonic);
        EXPECT_EQ(view->getFrame()->getModalView(), nullptr);
    }
}

// "25" is typed but never committed. The overlay must end the edit with the field's earlier text,
// and later typing, Return and a key sent through the view all go nowhere.
TEST_F(OverlayFixture, AnOverlayEndsATextEditWithoutItsTextAndTakesNoKeys) {
    const double mix = controller->getParamNormalized(Mirelo::kParamMix);
    const std::string shown = view->valueTexts[Mirelo::kParamMix]->getText();
    click(L::kMixField.x + 10, L::kMixField.y + 10);
    window->type("25");
    auto* field = static_cast<CTextEdit*>(view->valueTexts[Mirelo::kParamMix]);
    ASSERT_TRUE(field->isEditing());
    rateBecomesInvalid();
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(window->hasKeyboardFocus());
    EXPECT_EQ(view->getFrame()->getFocusView(), nullptr);
    window->type("75");
    window->key(kPlatformKeyReturn);
    // A key the host forwards to the view is not taken: kResultFalse tells the host the view did
    // not handle it.
    EXPECT_EQ(view->onKeyDown(0, VKEY_RETURN, 0), kResultFalse);
    EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamMix), mix);
    EXPECT_EQ(field->getText(), shown);
    EXPECT_TRUE(handler.edits.empty());
}

// Escape closes the Type menu but leaves it focused, the state in which Return would reopen it;
// the 20-step advance gives it the time a menu takes to open.
TEST_F(OverlayFixture, AMenuThatHadTheFocusDoesNotOpenFromTheKeyboardBehindTheOverlay) {
    auto* type = list(Mirelo::kParamType);
    click(L::kType.x + 10, L::kType.y + 10);
    window->advance(20);
    window->key(kPlatformKeyEscape);
    window->advance(300);
    ASSERT_FALSE(type->isOpen());
    ASSERT_EQ(view->getFrame()->getFocusView(), type);
    rateBecomesInvalid();
    EXPECT_EQ(view->onKeyDown(0, VKEY_RETURN, 0), kResultFalse);
    window->advance(20);
    EXPECT_FALSE(type->isOpen());
}

} // namespace
