/*
 * Drives COptionMenu through the offscreen window with simulated clicks, pointer moves, wheel
 * turns and keys. It checks both the open list, which is the OptionMenuOverlay the frame shows as
 * its modal view, and what reaches the recording listener and editor. A test builds menus in the
 * fixture's 520 × 310 frame and opens one by a click or by popup(). It then acts on the overlay's
 * columns and entries and advances the window clock past the fade, after which the choice is
 * delivered and the overlay removed. Sub-menus open as further columns, with column 0 always the
 * top menu. Several tests check that each way an open list can go gives back the pointer grab and
 * chooses nothing.
 */
#include "tests/unit/toolkit/toolkit_fixture.h"
#include "ui/toolkit/option_menu_overlay.h"

namespace toolkit_test {
namespace {

using Calls = std::vector<std::string>;

class OptionMenuTest : public ToolkitTest {
protected:
    // Builds a frame-owned menu with entries "Entry 0" to "Entry n-1" in check style, reporting to
    // the recording listener under the given tag. The default rectangle contains (50, 100), the
    // point the tests click to open it. The frame adopts the menu, so the returned raw pointer
    // dies with the frame or with removeView.
    COptionMenu* addMenu(int32_t tag, int entries, const CRect& r = CRect(34, 92, 84, 112)) {
        auto* menu = new COptionMenu(r, &listener, tag);
        for (int i = 0; i < entries; ++i) menu->addEntry("Entry " + std::to_string(i));
        menu->setStyle(kCheckStyle);
        frame->addView(menu);
        return menu;
    }
    // Gives null whenever no list is open, because the frame's modal view is null or not an
    // overlay. Tests rely on this to check that a list has closed.
    OptionMenuOverlay* overlay() { return dynamic_cast<OptionMenuOverlay*>(frame->getModalView()); }
    void clickEntry(int column, int index) {
        // An empty rectangle means the entry is scrolled out of view or not in that column.
        // ASSERT_FALSE returns from this helper only, not from the calling test.
        CRect r = overlay()->entryRect(column, index);
        ASSERT_FALSE(r.isEmpty()) << "entry " << index << " is not shown";
        // Clicks 5 points inside the entry's left edge, at its vertical middle, so the click lands
        // on the row and not on its border.
        clickAt(r.left + 5, (r.top + r.bottom) / 2);
    }
    // Moves the pointer with no button held; pointing at a sub-menu entry is what opens its
    // column.
    void hoverEntry(int column, int index) {
        CRect r = overlay()->entryRect(column, index);
        ASSERT_FALSE(r.isEmpty());
        moveTo(r.left + 5, (r.top + r.bottom) / 2);
    }
    // Advances the clock 30 ms beyond the overlay's fade, by which time the choice has been
    // applied, the listener called and the modal view cleared.
    void fadeOut() { window->advance(OptionMenuOverlay::kFadeMilliseconds + 30); }
};

TEST_F(OptionMenuTest, SetValueRoundsAndIgnoresIndicesOutOfRange) {
    struct Case {
        float in;
        float expected;
    };
    // With three entries the indices are 0 to 2. In range, values round to the nearest index: 1.4
    // gives 1, 1.6 gives 2 and -0.4 gives 0. Out of range, the previous value stays, and the cases
    // run in order, so -1 and 3 leave 0, while 7 and NaN leave the 2 set just before them.
    const Case cases[] = {{1.4f, 1.f}, {1.6f, 2.f}, {-0.4f, 0.f}, {-1.f, 0.f},
                          {3.f, 0.f},  {2.f, 2.f},  {7.f, 2.f},   {NAN, 2.f}};
    COptionMenu menu;
    for (int i = 0; i < 3; ++i) menu.addEntry(std::to_string(i));
    for (const Case& c : cases) {
        menu.setValue(c.in);
        EXPECT_EQ(menu.getValue(), c.expected) << c.in;
    }
    // Normalized 0.5 over three entries lands on the middle index, 1.
    menu.setValueNormalized(0.5f);
    EXPECT_EQ(menu.getCurrentIndex(), 1);
    // A separator is an entry too and takes the next index, 3.
    menu.addSeparator();
    EXPECT_EQ(menu.getNbEntries(), 4) << "separators count";
    EXPECT_TRUE(menu.getEntry(3)->isSeparator());
}

TEST_F(OptionMenuTest, AClickOpensTheListAndAChoiceArrivesAfterTheFade) {
    COptionMenu* menu = addMenu(12, 5);
    clickAt(50, 100);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(menu->isOpen());
    window->savePng(artifactsDir() + "/option_menu_open.png");
    // The chosen entry only fades at first, so the listener hears nothing yet.
    clickEntry(0, 3);
    EXPECT_TRUE(listener.calls.empty()) << "nothing before the fade ends";
    fadeOut();
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->getCurrentIndex(), 3);
    // The control's begin comes first, then the editor's, then the change, then the two ends in
    // reverse order, all under tag 12.
    EXPECT_EQ(listener.calls,
              (Calls{"begin 12", "host begin 12", "changed 12", "host end 12", "end 12"}));
    // Starting from -2 shows that getLastItemMenu writes the chosen index rather than leaving the
    // variable as it was.
    int32_t index = -2;
    EXPECT_EQ(menu->getLastItemMenu(index), menu);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(menu->displayText(), "Entry 3");
}

TEST_F(OptionMenuTest, AClickOutsideTheListCancels) {
    COptionMenu* menu = addMenu(13, 5);
    menu->setValue(2);
    // The right button opens the list as well.
    clickAt(50, 100, kPlatformRButton);
    ASSERT_NE(overlay(), nullptr);
    // (500, 300) lies inside the frame but outside the list, so this click cancels.
    clickAt(500, 300);
    fadeOut();
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_TRUE(listener.calls.empty());
    int32_t index = 0;
    // With nothing chosen, there is no last menu and the index comes back as -1.
    EXPECT_EQ(menu->getLastItemMenu(index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST_F(OptionMenuTest, HidingTheWindowClosesAnOpenListButNotAChoiceOnItsWay) {
    COptionMenu* menu = addMenu(13, 5);
    menu->setValue(2);
    clickAt(50, 100);
    ASSERT_NE(overlay(), nullptr);
    // Hiding while the list is open closes it at once, without waiting for a fade.
    window->hide();
    EXPECT_EQ(frame->getModalView(), nullptr) << "closed at once";
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_TRUE(listener.calls.empty()) << "choosing nothing";

    clickAt(50, 100);
    clickEntry(0, 4);
    // Once a choice is fading, hiding no longer cancels it, and it still arrives after the fade.
    window->hide(); // during the fade
    fadeOut();
    EXPECT_EQ(menu->getCurrentIndex(), 4);
    EXPECT_EQ(listener.calls,
              (Calls{"begin 13", "host begin 13", "changed 13", "host end 13", "end 13"}));
}

TEST_F(OptionMenuTest, WhileOpenTheListTakesEveryClick) {
    addMenu(12, 3);
    // The strip is 30 × 40 points in two 20-point bands, one per state of the on/off button.
    SharedPointer<CBitmap> bitmap = makeOwned(makeBitmap(30, 40, {0xFF000000, 0xFFFFFFFF}, 20));
    auto* button = new COnOffButton(CRect(300, 200, 330, 220), &listener, 1, bitmap);
    frame->addView(button);
    clickAt(50, 100);
    clickAt(310, 210); // cancels the list, does not reach the button
    // The button never saw the click, so it keeps its starting value.
    EXPECT_EQ(button->getValue(), 0.f);
}

TEST_F(OptionMenuTest, AChoiceInASubMenuNamesTheSubMenuAndLeavesTheTopValue) {
    // Held by value and never added to the frame, like a settings menu.
    // The sub-menus outlive the menu that holds them (declared first, destroyed last).
    COptionMenu presets;
    COptionMenu zoom;
    // Only the top menu has a listener; a choice in a sub-menu is reported under its tag 99.
    COptionMenu top(CRect(), &listener, 99);
    zoom.setStyle(kCheckStyle);
    for (const char* name : {"Half Down", "Bend Up 1oct", "Flat Pitch"}) presets.addEntry(name);
    for (const char* name : {"100%", "125%", "150%", "175%", "200%"}) zoom.addEntry(name);
    top.setStyle(kPopupStyle);
    top.addEntry(&presets, "Factory Presets");
    top.addEntry(&zoom, "Zoom");
    top.addEntry("Reset");
    ASSERT_TRUE(top.popup(frame, CPoint(200, 100)));
    EXPECT_EQ(overlay()->columnRect(0).getTopLeft(), CPoint(200, 100)) << "at the click point";
    // Entry 1 is "Zoom"; pointing at it opens the zoom menu as column 1.
    hoverEntry(0, 1);
    ASSERT_EQ(overlay()->columnCount(), 2);
    window->savePng(artifactsDir() + "/option_menu_submenu.png");
    // Entry 3 of column 1 is "175%".
    clickEntry(1, 3);
    fadeOut();
    int32_t index = -1;
    EXPECT_EQ(top.getLastItemMenu(index), &zoom);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(zoom.getCurrentIndex(), 3);
    // The top menu's own value stays 0 and only the sub-menu's index changes, yet the listener
    // gets exactly one change under tag 99.
    EXPECT_EQ(top.getValue(), 0.f);
    EXPECT_EQ(listener.count("changed 99"), 1);
    // A plain entry of the top menu.
    ASSERT_TRUE(top.popup(frame, CPoint(200, 100)));
    clickEntry(0, 2);
    fadeOut();
    EXPECT_EQ(top.getLastItemMenu(index), &top);
    EXPECT_EQ(index, 2);
}

TEST_F(OptionMenuTest, ALongListFitsTheFrameAndScrolls) {
    // 53 entries are more than the 310-point frame can show at once.
    COptionMenu* menu = addMenu(12, 53);
    menu->setValue(26);
    clickAt(50, 100);
    ASSERT_NE(overlay(), nullptr);
    CRect column = overlay()->columnRect(0);
    EXPECT_GE(column.top, 0);
    EXPECT_LE(column.bottom, 310);
    EXPECT_TRUE(overlay()->isScrollable(0));
    int rows = overlay()->visibleRows(0);
    EXPECT_LT(rows, 53);
    // The list opens scrolled so that the current entry 26 is in view.
    EXPECT_FALSE(overlay()->entryRect(0, 26).isEmpty()) << "the current entry is shown";
    // The wheel scrolls to the end; the last entry can be chosen.
    for (int i = 0; i < 30; ++i) window->wheel(px(column.left + 5), px(column.top + 50), -1);
    EXPECT_EQ(overlay()->firstVisible(0), 53 - rows);
    window->savePng(artifactsDir() + "/option_menu_scrolled.png");
    clickEntry(0, 52);
    fadeOut();
    EXPECT_EQ(menu->getCurrentIndex(), 52);
    // The scroll rows page through the list.
    menu->setValue(0);
    clickAt(50, 100);
    EXPECT_EQ(overlay()->firstVisible(0), 0);
    column = overlay()->columnRect(0);
    // A click near the column's bottom edge hits the lower scroll row and moves the first visible
    // entry from 0 to rows - 1. The matching click at the top edge moves it back to 0.
    clickAt(column.left + 5, column.bottom - 5);
    EXPECT_EQ(overlay()->firstVisible(0), rows - 1);
    clickAt(column.left + 5, column.top + 5);
    EXPECT_EQ(overlay()->firstVisible(0), 0);
}

TEST_F(OptionMenuTest, PopupStyleOpensWithTheCurrentEntryOverTheControl) {
    COptionMenu* menu = addMenu(12, 5, CRect(200, 150, 260, 170));
    menu->setStyle(kPopupStyle | kCheckStyle);
    menu->setValue(2);
    clickAt(210, 160);
    ASSERT_NE(overlay(), nullptr);
    // In popup style, the checked entry 2 opens with its top at the control's top, 150, so it
    // covers the control.
    EXPECT_NEAR(overlay()->entryRect(0, 2).top, 150, 0.01);
    clickAt(500, 10);
    fadeOut();
    menu->setStyle(kCheckStyle);
    clickAt(210, 160);
    // Without popup style, the list opens below the control's bottom edge at 170.
    EXPECT_GE(overlay()->columnRect(0).top, 170) << "below the control";
}

TEST_F(OptionMenuTest, AnOpenListHoldsPointerAndKeyboardUntilItCloses) {
    COptionMenu* menu = addMenu(13, 5);
    menu->setValue(2);
    // While no list is open, clickOutside and key return false, leaving those events to the host.
    EXPECT_FALSE(window->clickOutside(-20, -20)) << "closed, outside clicks are the host's";
    EXPECT_FALSE(window->key(kPlatformKeyEscape)) << "and so are keys";
    clickAt(50, 100);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(window->hasPopupGrab());
    // clickOutside returns true while the list is open. The grab is released as the close begins,
    // before the fade ends.
    EXPECT_TRUE(window->clickOutside(-20, -20)) << "open, it holds the pointer";
    EXPECT_FALSE(window->hasPopupGrab()) << "given back as it starts to close";
    fadeOut();
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_TRUE(listener.calls.empty()) << "a click outside chooses nothing";

    // Gone with the list in every way a list goes.
    clickAt(50, 100);
    ASSERT_TRUE(window->key(kPlatformKeyEscape));
    EXPECT_FALSE(window->hasPopupGrab());
    fadeOut();
    clickAt(50, 100);
    // clickAt scales by the zoom, so the later clicks at (50, 100) still land on the menu after
    // zooming to 2.
    frame->setZoom(2);
    EXPECT_FALSE(window->hasPopupGrab()) << "zoom closes the list";
    clickAt(50, 100);
    ASSERT_TRUE(window->hasPopupGrab());
    // Removing the menu while its list is open releases the grab at once.
    frame->removeView(menu);
    EXPECT_FALSE(window->hasPopupGrab()) << "the menu went";
}

TEST_F(OptionMenuTest, KeysMoveAndChooseAsInAPopupMenu) {
    // Entries: 0 a sub-menu of three, 1 a separator, 2 a disabled entry, 3 and 4 plain ones.
    COptionMenu sub;
    for (const char* name : {"x", "y", "z"}) sub.addEntry(name);
    COptionMenu top(CRect(), &listener, 99);
    top.addEntry(&sub, "Sub");
    top.addSeparator();
    top.addEntry("Disabled", -1, CMenuItem::kDisabled);
    top.addEntry("Plain 3");
    top.addEntry("Plain 4");
    // Tracing the cases: Down from no highlight gives 0, and a second Down skips the separator and
    // the disabled entry to reach 3. Up from no highlight gives the last entry, 4, and Down on 4
    // stays. Right or Return on "Sub" opens it with x highlighted, so a following Down reaches y.
    // Left closes that column, leaving "Sub" highlighted. Right on a plain entry, and Return with
    // nothing highlighted, leave the list open. Escape closes everything.
    struct Case {
        std::vector<PlatformKey> keys;
        COptionMenu* menu; // null: nothing chosen, the list closed
        int index;
        bool open = false; // still open after the keys
    } cases[] = {
        {{kPlatformKeyDown, kPlatformKeyDown, kPlatformKeyReturn}, &top, 3},
        {{kPlatformKeyUp, kPlatformKeyEnter}, &top, 4},
        {{kPlatformKeyDown, kPlatformKeyDown, kPlatformKeyDown, kPlatformKeyDown,
          kPlatformKeyReturn},
         &top,
         4},
        {{kPlatformKeyDown, kPlatformKeyRight, kPlatformKeyDown, kPlatformKeyReturn}, &sub, 1},
        {{kPlatformKeyDown, kPlatformKeyReturn, kPlatformKeyDown, kPlatformKeyDown,
          kPlatformKeyDown, kPlatformKeyUp, kPlatformKeyReturn},
         &sub,
         1},
        {{kPlatformKeyDown, kPlatformKeyRight, kPlatformKeyLeft, kPlatformKeyDown,
          kPlatformKeyReturn},
         &top,
         3},
        {{kPlatformKeyDown, kPlatformKeyDown, kPlatformKeyRight}, nullptr, -1, true},
        {{kPlatformKeyReturn, kPlatformKeyLeft}, nullptr, -1, true},
        {{kPlatformKeyDown, kPlatformKeyRight, kPlatformKeyEscape}, nullptr, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        listener.calls.clear();
        ASSERT_TRUE(top.popup(frame, CPoint(200, 100)));
        // Each key in the cases counts as handled while the list is open, even when it changes
        // nothing.
        for (PlatformKey k : c.keys) EXPECT_TRUE(window->key(k)) << "a key of the menu's";
        fadeOut();
        EXPECT_EQ(overlay() != nullptr, c.open);
        if (c.open) {
            // Cancelling a list left open means the next case starts with no overlay.
            overlay()->cancel();
            fadeOut();
        }
        int32_t index = -1;
        EXPECT_EQ(listener.count("changed 99"), c.menu ? 1 : 0);
        if (c.menu) {
            EXPECT_EQ(top.getLastItemMenu(index), c.menu);
            EXPECT_EQ(index, c.index);
        }
    }
    // Keys that are not the menu's stay unused (a host that forwards them keeps them).
    ASSERT_TRUE(top.popup(frame, CPoint(200, 100)));
    // Tab is not a menu key, so key returns false and a forwarding host can still use it.
    EXPECT_FALSE(window->key(kPlatformKeyTab));
    overlay()->cancel();
    fadeOut();
}

TEST_F(OptionMenuTest, AnOpenListHighlightsItsCheckedEntryAndTheKeysMoveFromIt) {
    COptionMenu* longList = addMenu(12, 53); // as "Control Start": -48 ... +48
    // 0 and 1 plain, 2 disabled, 3 a separator, 4 plain.
    auto* gaps = new COptionMenu(CRect(200, 150, 260, 170), &listener, 13);
    gaps->addEntry("Entry 0");
    gaps->addEntry("Entry 1");
    gaps->addEntry("Disabled", -1, CMenuItem::kDisabled);
    gaps->addSeparator();
    gaps->addEntry("Entry 4");
    gaps->setStyle(kCheckStyle);
    frame->addView(gaps);
    // No check, but the current entry opens over the control.
    COptionMenu* overControl = addMenu(14, 5, CRect(400, 150, 460, 170));
    overControl->setStyle(kPopupStyle);
    // Like the settings menu: popped up at a point, a check-style sub-menu and a plain one.
    COptionMenu zoom;
    COptionMenu presets;
    COptionMenu settings(CRect(), &listener, 99);
    zoom.setStyle(kCheckStyle);
    for (const char* name : {"100%", "125%", "150%", "175%", "200%"}) zoom.addEntry(name);
    for (const char* name : {"Half Down", "Bend Up 1oct", "Flat Pitch"}) presets.addEntry(name);
    settings.setStyle(kPopupStyle);
    settings.addEntry(&zoom, "Zoom");
    settings.addEntry(&presets, "Factory Presets");
    settings.addEntry("Reset");

    constexpr PlatformKey up = kPlatformKeyUp, down = kPlatformKeyDown, right = kPlatformKeyRight,
                          ret = kPlatformKeyReturn;
    // In the gaps menu, Down from 1 skips disabled 2 and separator 3 to reach 4. A checked
    // disabled entry 2 is not highlighted, yet keys move from its place. Settings has no check
    // style, so it opens with nothing highlighted and Down gives entry 0. Right or Return on
    // "Zoom" opens zoom on its checked entry. The unchecked presets menu opens on entry 0.
    struct Case {
        const char* what;
        COptionMenu* opened; // a control clicked on, or the settings popped up at a point
        COptionMenu* valued; // the menu whose value is set first
        int value;
        std::vector<PlatformKey> keys;
        int column;         // the column expected to hold the highlight
        COptionMenu* shown; // that column's menu
        int highlighted;    // -1: none
    } cases[] = {
        {"a long list opens on its checked entry", longList, longList, 25, {}, 0, longList, 25},
        {"Down gives the next entry", longList, longList, 25, {down}, 0, longList, 26},
        {"Up the previous", longList, longList, 25, {up}, 0, longList, 24},
        {"checked first entry: Up stays", longList, longList, 0, {up}, 0, longList, 0},
        {"checked first entry: Down", longList, longList, 0, {down}, 0, longList, 1},
        {"checked last entry: Down stays", longList, longList, 52, {down}, 0, longList, 52},
        {"checked last entry: Up twice", longList, longList, 52, {up, up}, 0, longList, 50},
        {"Down skips a disabled entry and a separator", gaps, gaps, 1, {down}, 0, gaps, 4},
        {"Up skips them", gaps, gaps, 4, {up}, 0, gaps, 1},
        {"a disabled checked entry is not highlighted", gaps, gaps, 2, {}, 0, gaps, -1},
        {"but the keys move from it: Down", gaps, gaps, 2, {down}, 0, gaps, 4},
        {"but the keys move from it: Up", gaps, gaps, 2, {up}, 0, gaps, 1},
        {"a list opened over its control", overControl, overControl, 2, {down}, 0, overControl, 3},
        {"settings: no checked entry", &settings, &settings, 1, {down}, 0, &settings, 0},
        {"Right: a sub-menu on its checked entry", &settings, &zoom, 3, {down, right}, 1, &zoom, 3},
        {"and the keys move from there", &settings, &zoom, 3, {down, right, down}, 1, &zoom, 4},
        {"Return enters it too", &settings, &zoom, 3, {down, ret, up}, 1, &zoom, 2},
        {"a sub-menu checked at its top", &settings, &zoom, 0, {down, right, up}, 1, &zoom, 0},
        {"unchecked: its top", &settings, &presets, 2, {down, down, right}, 1, &presets, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listener.calls.clear();
        // The value is set before opening, because the list picks its starting highlight when it
        // opens.
        c.valued->setValue(static_cast<float>(c.value));
        if (c.opened == &settings) {
            ASSERT_TRUE(settings.popup(frame, CPoint(20, 20)));
        } else {
            const CRect r = c.opened->getViewSize();
            clickAt(r.left + 5, r.top + 5);
        }
        ASSERT_NE(overlay(), nullptr);
        for (PlatformKey k : c.keys) EXPECT_TRUE(window->key(k));
        // Keys that open a sub-menu add a column, so the expected column must be the last one.
        ASSERT_EQ(overlay()->columnCount(), c.column + 1);
        EXPECT_EQ(overlay()->highlighted(c.column), c.highlighted);
        // The row drawn highlighted is that entry, and no other.
        window->render();
        const int first = overlay()->firstVisible(c.column);
        for (int i = first; i < first + overlay()->visibleRows(c.column); ++i) {
            if (c.shown->getEntry(i)->isSeparator()) continue;
            const CRect r = overlay()->entryRect(c.column, i);
            const uint32_t pixel = window->pixel(static_cast<int>(px(r.right)) - 2,
                                                 static_cast<int>(px((r.top + r.bottom) / 2)));
            const bool drawnHighlighted = pixel == 0xFF3C6EA0u; // the list's highlight colour
            EXPECT_EQ(drawnHighlighted, i == c.highlighted) << "row " << i;
        }
        CMenuItem* item = c.shown->getEntry(c.highlighted);
        // With no entry highlighted, or a sub-menu entry highlighted, Return would not choose. The
        // case therefore ends with Escape and checks that nothing reached the listener.
        if (!item || item->getSubmenu()) {
            window->key(kPlatformKeyEscape);
            fadeOut();
            EXPECT_TRUE(listener.calls.empty());
            continue;
        }
        // Return chooses it.
        window->key(ret);
        fadeOut();
        EXPECT_EQ(overlay(), nullptr) << "chosen, the list closed";
        if (overlay()) {
            overlay()->cancel();
            fadeOut();
        }
        int32_t index = -1;
        // The menu that was opened reports which menu the choice was made in, a sub-menu included.
        EXPECT_EQ(c.opened->getLastItemMenu(index), c.shown);
        EXPECT_EQ(index, c.highlighted);
    }
}

TEST_F(OptionMenuTest, RemovingTheMenuWhileOpenClosesTheList) {
    COptionMenu* menu = addMenu(2, 4);
    clickAt(50, 100);
    ASSERT_NE(overlay(), nullptr);
    frame->removeView(menu);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_FALSE(window->hasPopupGrab());
    // A second well past the fade passes, and the old spot no longer holds a menu, so the click
    // chooses nothing.
    window->advance(1000);
    clickAt(50, 100);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(OptionMenuTest, AMenuHeldByValueMayDieWhileOpen) {
    {
        COptionMenu menu(CRect(), &listener, 5);
        menu.addEntry("One");
        ASSERT_TRUE(menu.popup(frame, CPoint(10, 10)));
        // The choice is left fading when the menu dies at the end of this block.
        clickEntry(0, 0); // fading
    }
    // After the menu's death the fade delivers nothing, and the overlay is gone.
    window->advance(1000);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_TRUE(listener.calls.empty());
}

// The list opens after the click's event; a frame that closes during that event (a host that
// closes the view inside the commit of an edit the click ends) lets go of the menu all the same.
TEST_F(OptionMenuTest, AFrameClosedDuringTheClickThatOpensTheListLetsGoOfTheMenu) {
    // Counts its destruction through a caller-owned counter, which shows whether the frame let go
    // of it.
    struct CountedMenu : COptionMenu {
        CountedMenu(const CRect& r, int* deaths) : COptionMenu(r), deaths(deaths) {}
        ~CountedMenu() override { ++*deaths; }
        int* deaths;
    };
    // Closes the frame on the first value change and nulls the fixture's pointer, so TearDown does
    // not close the frame a second time.
    struct ClosingListener : IControlListener {
        CFrame** frame;
        explicit ClosingListener(CFrame** frame) : frame(frame) {}
        void valueChanged(CControl*) override {
            (*frame)->close();
            *frame = nullptr;
        }
    } closing(&frame);
    int deaths = 0;
    auto* menu = new CountedMenu(CRect(34, 92, 84, 112), &deaths);
    menu->addEntry("One");
    frame->addView(menu);
    auto* field = new CTextEdit(CRect(200, 92, 260, 112), &closing, 3, "1");
    frame->addView(field);
    clickAt(230, 100);
    ASSERT_TRUE(field->isEditing());
    window->type("2");
    clickAt(50, 100); // commits the field, which closes the frame: the list never opens
    EXPECT_EQ(frame, nullptr);
    // The menu was destroyed exactly once, although its list was due to open after the click.
    EXPECT_EQ(deaths, 1);
}

} // namespace
} // namespace toolkit_test
