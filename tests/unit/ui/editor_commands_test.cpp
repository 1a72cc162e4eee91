// The settings menu's commands, the about box, the status overlay and the processor's calls
// into the editor, on the controller's own editor.
#include "sdk/processor_link.h"
#include "tests/unit/ui/editor_fixture.h"
#include "tests/unit/ui/factory_editor.h"
#include "ui/editor/editor_texts.h"

namespace {

using namespace TestHost;

// Every test here starts from an opened editor, and a failed open stops the test in SetUp before
// its body runs.
struct SettingsFixture : EditorFixture {
    void SetUp() override { ASSERT_EQ(openEditor(), kResultOk); }
    // Dereferences the view's menu without a check, so it is only used after SetUp's open has
    // succeeded.
    CMenu& menu() { return *view->menu; }
};

// A freshly opened editor has index 0 checked in both the language and zoom lists. Zoom entries
// carry check marks and preset entries do not. The main menu pops up with 10 entries.
TEST_F(SettingsFixture, OpenChecksTheCurrentSettings) {
    EXPECT_EQ(menu().languageMenu.getCurrentIndex(), 0);
    EXPECT_EQ(menu().zoomMenu.getCurrentIndex(), 0);
    EXPECT_TRUE(menu().zoomMenu.isCheckStyle());
    EXPECT_FALSE(menu().presetMenu.isCheckStyle());
    EXPECT_TRUE(menu().mainMenu.isPopupStyle());
    EXPECT_EQ(menu().mainMenu.getNbEntries(), 10);
    EXPECT_EQ(menu().getTooltipText(), "control + click: Opens the menu");
}

TEST_F(SettingsFixture, RightClickOpensTheMenuAndLeftClickDoesNot) {
    // A left click at this panel point leaves the menu shut, and only the right button opens it.
    // Each click is followed by an advance, so the window handles it before the state is read.
    click(260, 300);
    window->advance(300);
    EXPECT_FALSE(menu().mainMenu.isOpen());
    click(260, 300, kPlatformRButton);
    window->advance(300);
    EXPECT_TRUE(menu().mainMenu.isOpen());
    window->renderAll();
    EXPECT_TRUE(window->savePng(artefactPath("editor_menu.png")));
}

TEST_F(SettingsFixture, ZoomResizesTheHostWindowAndTheCheckedEntrySendsNothing) {
    // Index 3 stands for 1.75×. The host frame gets exactly one resize, to 910 by 542, and the
    // zoom parameter gets one edit with normalized value 0.75.
    ASSERT_TRUE(chooseSetting(&menu().zoomMenu, 3));
    EXPECT_DOUBLE_EQ(zoom(), 1.75);
    ASSERT_EQ(plugFrame.resizes.size(), 1u);
    EXPECT_EQ(plugFrame.resizes[0].getWidth(), 910);
    EXPECT_EQ(plugFrame.resizes[0].getHeight(), 542);
    EXPECT_EQ(window->width(), 910);
    ASSERT_EQ(editsOf(Mirelo::kParamZoom).size(), 1u);
    EXPECT_EQ(editsOf(Mirelo::kParamZoom)[0].value, 0.75);
    window->renderAll();
    EXPECT_TRUE(window->savePng(artefactPath("editor_zoomed_175.png")));

    // Edits are cleared, and the resize count stays at one, so choosing the already checked zoom
    // entry again must neither edit the parameter nor resize the host a second time.
    handler.edits.clear();
    ASSERT_TRUE(chooseSetting(&menu().zoomMenu, 3));
    EXPECT_TRUE(handler.edits.empty());
    EXPECT_EQ(plugFrame.resizes.size(), 1u);
}

TEST_F(SettingsFixture, SwitchesEachPlainSettingWithOneEdit) {
    struct Case {
        COptionMenu* subMenu;
        int32 index;
        ParamID id;
        double normalized;
    };
    // Each plain setting goes from index 0 to index 1, which the test expects to become normalized
    // 1.0 both in the edit and on the controller.
    const Case cases[] = {
        {&menu().tooltipMenu, 1, Mirelo::kParamShowTooltips, 1.0},
        {&menu().knobModeMenu, 1, Mirelo::kParamKnobMode, 1.0},
        {&menu().srcPhaseMenu, 1, Mirelo::kParamSrcPhase, 1.0},
        {&menu().latencyMenu, 1, Mirelo::kParamLatencyNotification, 1.0},
        {&menu().cyclicClearMenu, 1, Mirelo::kParamCyclicClear, 1.0},
    };
    for (const Case& c : cases) {
        // Edits are cleared for each case, so each count covers only that case's choice. The id is
        // streamed into the failure message to name the failing case.
        handler.edits.clear();
        ASSERT_TRUE(chooseSetting(c.subMenu, c.index));
        ASSERT_EQ(handler.edits.size(), 1u) << c.id;
        // Kind 'p' is a single perform edit, so a menu choice sends no begin or end around it.
        EXPECT_EQ(handler.edits[0].kind, 'p');
        EXPECT_EQ(handler.edits[0].id, c.id);
        EXPECT_EQ(handler.edits[0].value, c.normalized);
        EXPECT_EQ(controller->getParamNormalized(c.id), c.normalized);

        // The entry now checked, chosen again, is no change.
        handler.edits.clear();
        ASSERT_TRUE(chooseSetting(c.subMenu, c.index));
        EXPECT_TRUE(handler.edits.empty()) << c.id;
    }
    // The loop left the tooltip menu at index 1, which enables the frame's tooltips, and index 0
    // turns them off again.
    EXPECT_TRUE(view->getFrame()->tooltipsEnabled());
    ASSERT_TRUE(chooseSetting(&menu().tooltipMenu, 0));
    EXPECT_FALSE(view->getFrame()->tooltipsEnabled());
}

TEST_F(SettingsFixture, LanguageSwitchRetitlesTheMenu) {
    handler.edits.clear();
    // Choosing the language that is already checked sends no edit.
    ASSERT_TRUE(chooseSetting(&menu().languageMenu, 0)); // already English
    EXPECT_TRUE(handler.edits.empty());
    ASSERT_TRUE(chooseSetting(&menu().languageMenu, 1));
    EXPECT_EQ(controller->getParamNormalized(Mirelo::kParamLanguage), 1.0);
    // After switching to index 1, the sub-menus and the tooltip text take their titles from the
    // Japanese tables.
    EXPECT_EQ(menu().mainMenu.getEntry(9)->getTitle(), Mirelo::kMenuTitlesJapanese[9]);
    EXPECT_EQ(menu().srcPhaseMenu.getEntry(0)->getTitle(), Mirelo::kSrcPhaseLabelsJapanese[0]);
    EXPECT_EQ(menu().knobModeMenu.getEntry(1)->getTitle(), Mirelo::kKnobModeLabelsJapanese[1]);
    EXPECT_EQ(menu().getTooltipText(), "control + クリック: メニューの表示");
    ASSERT_TRUE(chooseSetting(&menu().languageMenu, 0));
    EXPECT_EQ(menu().mainMenu.getEntry(0)->getTitle(), "Factory Presets");
    menu().setLanguage(7); // no such language: nothing changes
    EXPECT_EQ(menu().mainMenu.getEntry(0)->getTitle(), "Factory Presets");
}

TEST_F(SettingsFixture, PresetEntryLoadsThePresetWithoutEditingThePresetParameter) {
    // Menu entry 6 loads preset row 7, one past its index, and the preset parameter's normalized
    // value becomes the row over 23.
    ASSERT_TRUE(chooseSetting(&menu().presetMenu, 6)); // "Flat Pitch", row 7
    EXPECT_NEAR(controller->getParamNormalized(Mirelo::kParamIdPreset), 7.0 / 23.0, 1e-9);
    // The preset parameter is set on the controller without any edit to the host. The preset's own
    // values do reach the host: the control-start parameter becomes plain 14 and has edits.
    EXPECT_TRUE(editsOf(Mirelo::kParamIdPreset).empty());
    EXPECT_EQ(
        controller->normalizedParamToPlain(
            Mirelo::kParamControlStart, controller->getParamNormalized(Mirelo::kParamControlStart)),
        14);
    EXPECT_FALSE(editsOf(Mirelo::kParamControlStart).empty());
}

TEST_F(SettingsFixture, ResetSendsClearToTheProcessor) {
    // Messages are cleared first, so only what the reset sends is counted.
    peer.messages.clear();
    ASSERT_TRUE(chooseSetting(&menu().mainMenu, CMenu::kResetEntry));
    // The reset entry sends exactly one message with id "Clear" to the processor and edits the
    // reset parameter once.
    ASSERT_EQ(peer.messages.size(), 1u);
    EXPECT_EQ(peer.messages[0].id, "Clear");
    ASSERT_EQ(editsOf(Mirelo::kParamIdReset).size(), 1u);
}

TEST_F(SettingsFixture, AboutBoxClosesOnlyFromItsCorner) {
    ASSERT_TRUE(chooseSetting(&menu().mainMenu, CMenu::kAboutEntry));
    CAbout& about = *view->about;
    ASSERT_TRUE(about.isShown());
    // The box's lines exist while it is shown and are back to null once it closes.
    EXPECT_NE(about.lines[0], nullptr);
    window->renderAll();
    EXPECT_TRUE(window->savePng(artefactPath("editor_about.png")));
    // The close spot is a left click at panel point (500, 10). Clicks at (494, 10) and (500, 26),
    // and a right click at (500, 10), all leave the box shown.
    click(494, 10);
    click(500, 26);
    click(500, 10, kPlatformRButton);
    window->advance(300);
    EXPECT_TRUE(about.isShown());
    EXPECT_FALSE(menu().mainMenu.isOpen()); // the box covers the menu
    click(500, 10);
    EXPECT_FALSE(about.isShown());
    EXPECT_EQ(about.lines[0], nullptr);
}

TEST_F(SettingsFixture, AboutCornerIsTheSameAtTwiceTheZoom) {
    // Zoom index 4 is chosen first. The same panel points still miss at (494, 10) and close at
    // (500, 10), so the clicks are given in panel points whatever the zoom.
    ASSERT_TRUE(chooseSetting(&menu().zoomMenu, 4));
    ASSERT_TRUE(chooseSetting(&menu().mainMenu, CMenu::kAboutEntry));
    click(494, 10);
    EXPECT_TRUE(view->about->isShown());
    click(500, 10);
    EXPECT_FALSE(view->about->isShown());
}

TEST(AboutLines, CreditOnlyWhatTheBundleUses) {
    // lineTexts returns kLineCount strings for a language index, here 0 for English and 1 for
    // Japanese. The version line ends in ",  SSE" only in builds that define MIRELO_BUILD_SSE.
    const auto english = CAbout::lineTexts(0);
    const auto japanese = CAbout::lineTexts(1);
#if defined(MIRELO_BUILD_SSE)
    EXPECT_EQ(english[0], "version: 1.0.2.11,  SSE");
#else
    EXPECT_EQ(english[0], "version: 1.0.2.11");
#endif
    EXPECT_NE(english[1].find("2026"), std::string::npos);
    EXPECT_NE(english[1].find("Quillmoor"), std::string::npos);
    EXPECT_EQ(english[3], ""); // no FFT library to credit
    EXPECT_EQ(english[4], "\"SLEEF\" is used.");
    EXPECT_EQ(japanese[4], "\"SLEEF\" を使用しています。");
    EXPECT_EQ(japanese[6], "Quillmoor は一切責任を負いません。");
    // The first three lines are the same in both languages.
    for (int i : {0, 1, 2}) EXPECT_EQ(english[i], japanese[i]);
    auto count = [](const std::array<std::string, CAbout::kLineCount>& lines) {
        int n = 0;
        for (const auto& l : lines) n += !l.empty();
        return n;
    };
    // Empty lines are not counted: six lines are filled in English and seven in Japanese.
    EXPECT_EQ(count(english), 6);
    EXPECT_EQ(count(japanese), 7);
    for (const auto& line : english) EXPECT_EQ(line.find("OTFFT"), std::string::npos);
}

TEST(AboutLines, SentencesSplitOnlyOnWideBoxes) {
    std::array<std::string, CAbout::kLineCount> lines;
    lines[3] = "kept";
    setAboutSentence(lines, 2, "a", "b", 375);
    EXPECT_EQ(lines[2], "ab");
    EXPECT_EQ(lines[3], "");
    setAboutSentence(lines, 2, "a", "b", 521);
    EXPECT_EQ(lines[2], "a");
    EXPECT_EQ(lines[3], "b");
    setAboutSentence(lines, 8, "a", "b", 521); // no line after the last: nothing
    EXPECT_EQ(lines[8], "");
}

// ---- The status overlay and the processor's calls ----

TEST_F(SettingsFixture, OverlayShowsWhileTheRateIsInvalidWithItsMessage) {
    ASSERT_FALSE(view->getFrame()->tooltipsEnabled()); // "Shows Tooltips" is off
    // Status 0 makes statusChanged build the overlay, whose message shows as its tooltip. The
    // overlay turns the frame's tooltips on even though the setting is off.
    status = 0;
    controller->statusChanged();
    ASSERT_NE(view->overlayView, nullptr);
    EXPECT_EQ(view->overlayView->getTooltipText(), "Detected invalid sampling rate.\n");
    // The overlay is not drawn transparent, and its label reads "0".
    EXPECT_FALSE(view->overlayView->getTransparency());
    ASSERT_NE(view->overlayLabel, nullptr);
    EXPECT_EQ(view->overlayLabel->getText(), "0");
    EXPECT_TRUE(view->getFrame()->tooltipsEnabled());
    window->renderAll();
    EXPECT_TRUE(window->savePng(artefactPath("editor_invalid_rate.png")));

    // The overlay catches the right click that would open the menu.
    click(260, 300, kPlatformRButton);
    window->advance(300);
    EXPECT_FALSE(menu().mainMenu.isOpen());

    // Its message follows the language.
    ASSERT_EQ(controller->setParamNormalized(Mirelo::kParamLanguage, 1.0), kResultOk);
    view->updateLanguage();
    ASSERT_NE(view->overlayView, nullptr);
    EXPECT_EQ(view->overlayView->getTooltipText(), "無効なサンプリングレートです。\n");

    // Status 1 removes both the overlay and its label and turns tooltips back off, because the
    // setting is still off.
    status = 1;
    controller->statusChanged();
    EXPECT_EQ(view->overlayView, nullptr);
    EXPECT_EQ(view->overlayLabel, nullptr);
    EXPECT_FALSE(view->getFrame()->tooltipsEnabled());
}

TEST_F(SettingsFixture, ProcessorGoingAwayTakesTheOverlayWithIt) {
    // An empty subclass is enough to give a ProcessorLink whose address is attached here and later
    // passed to processorGone.
    struct Gone : Mirelo::ProcessorLink {
    } processor; // a processor as the controller knows it
    status = 0;
    // The fixture's own link is dropped and the controller's pointers are cleared before the local
    // processor, layout and status are attached, so statusChanged reads this test's status 0.
    controller->processorGone(nullptr);
    controller->processorLayout = nullptr;
    controller->processorStatus = nullptr;
    controller->attachProcessorWords(&processor, &layout, &status);
    controller->statusChanged();
    ASSERT_NE(view->overlayView, nullptr);
    // When this processor goes away, the view's status pointer is cleared and the overlay is
    // removed with it.
    controller->processorGone(&processor);
    EXPECT_EQ(view->processorStatus, nullptr);
    EXPECT_EQ(view->overlayView, nullptr);
}

TEST_F(EditorFixture, ProcessorCallsAreSafeBeforeDuringAndAfterTheEditor) {
    // Status 0 would call for an overlay. The processor's calls are made with no editor, with an
    // editor made but not attached, inside open, and after removal, and none of these may open the
    // editor or leave a stray overlay.
    status = 0;
    controller->statusChanged(); // no editor
    controller->busLayoutChanged();
    EXPECT_FALSE(controller->hasOpenEditor());

    // The controller is given an editor that has never been opened, so it has no view yet.
    auto* made = new FactoryEditor(controller, &layout, &status);
    controller->editor = made;
    controller->statusChanged(); // made, not opened
    controller->busLayoutChanged();
    EXPECT_FALSE(controller->hasOpenEditor());
    EXPECT_EQ(made->overlayView, nullptr);

    int callsDuringOpen = 0;
    // The duringOpen hook runs once inside attach, while hasOpenEditor is still false. Open still
    // builds the overlay itself.
    made->duringOpen = [&] {
        EXPECT_FALSE(controller->hasOpenEditor());
        controller->statusChanged();
        controller->busLayoutChanged();
        ++callsDuringOpen;
    };
    ASSERT_EQ(attach(made), kResultOk);
    EXPECT_EQ(callsDuringOpen, 1);
    EXPECT_TRUE(controller->hasOpenEditor());
    EXPECT_NE(view->overlayView, nullptr); // built by open itself

    // After removal, the same calls and an explicit refreshStatusOverlay leave no overlay.
    view->removed();
    EXPECT_FALSE(controller->hasOpenEditor());
    controller->statusChanged();
    controller->busLayoutChanged();
    view->refreshStatusOverlay();
    EXPECT_EQ(view->overlayView, nullptr);
}

TEST_F(EditorFixture, MissingBitmapsAndFontsLeaveAWorkingEditor) {
    setResourcesFolder("/nonexistent");
    setFontsFolder("/nonexistent");
    status = 0;
    const tresult result = openEditor();
    // Both folders are restored before any ASSERT, because a failing ASSERT returns at once and
    // would leave later tests without resources.
    setResourcesFolder(MIRELO_TEST_RESOURCES);
    setFontsFolder(std::string(MIRELO_TEST_RESOURCES) + "/Fonts");
    ASSERT_EQ(result, kResultOk);
    ASSERT_NE(view->overlayView, nullptr);
    // Without its picture the overlay still covers the panel.
    EXPECT_EQ(view->overlayView->getViewSize().getWidth(), GUIEditor::kEditorWidth);
    EXPECT_EQ(view->overlayView->getViewSize().getHeight(), GUIEditor::kEditorHeight);
    window->renderAll();
    // Status 1 removes the overlay, and a right click then reaches the menu, so the editor still
    // works without bitmaps and fonts.
    status = 1;
    controller->statusChanged();
    click(260, 300, kPlatformRButton);
    window->advance(300);
    EXPECT_TRUE(view->menu->mainMenu.isOpen());
}

} // namespace
