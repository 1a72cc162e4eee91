// A host that closes the editor (removed, then its last release) from inside a call the editor
// makes: resizeView, beginEdit, performEdit or endEdit. Nothing the editor or its views still
// run may touch what went; the AddressSanitizer build reports it when they do.
#include "tests/unit/ui/editor_fixture.h"
#include "ui/editor/product_layout.h"

#include <functional>
#include <ostream>

namespace {

using namespace TestHost;
namespace L = Mirelo::Layout;

struct ReentryFixture : EditorFixture {
    // The next host call of kind ('r' resizeView, 'b' begin, 'p' perform, 'e' end) closes the
    // view and lets go of it, as the host's own reaction.
    void closeInside(char kind) {
        armed = kind;
        handler.duringEdit = [this](const Edit& e) {
            if (armed == e.kind) hostCloses();
        };
        plugFrame.duringResize = [this] {
            if (armed == 'r') hostCloses();
            return kResultTrue;
        };
    }
    void hostCloses() {
        armed = 0;
        closeEditor();
    }
    void disarm() {
        armed = 0;
        handler.duringEdit = nullptr;
        plugFrame.duringResize = nullptr;
    }
    void clickAt(const L::Box& box) { click(box.x + box.width / 2.0, box.y + box.height / 2.0); }
    // Every gesture the host saw begin also ended.
    void expectGesturesEnded() const {
        for (const Edit& b : handler.edits) {
            if (b.kind != 'b') continue;
            int depth = 0;
            for (const Edit& e : handler.edits)
                if (e.id == b.id) depth += e.kind == 'b' ? 1 : e.kind == 'e' ? -1 : 0;
            EXPECT_EQ(depth, 0) << b.id;
        }
    }

    char armed = 0;
};

struct Reentry {
    const char* name;
    char closeOn;
    std::function<void(ReentryFixture&)> act;
};

const Reentry kReentries[] = {
    {"ZoomChosenFromTheMenu", 'r',
     [](ReentryFixture& f) {
         ASSERT_TRUE(f.clickSetting(&f.view->menu->zoomMenu, 2));
         f.window->advance(300);
     }},
    {"LatencySettingChosenFromTheMenu", 'p',
     [](ReentryFixture& f) {
         ASSERT_TRUE(f.clickSetting(&f.view->menu->latencyMenu, 1));
         f.window->advance(300);
     }},
    {"ResetChosen", 'p',
     [](ReentryFixture& f) {
         ASSERT_TRUE(f.clickSetting(&f.view->menu->mainMenu, CMenu::kResetEntry));
         f.window->advance(300);
     }},
    {"PresetChosen", 'p',
     [](ReentryFixture& f) {
         ASSERT_TRUE(f.clickSetting(&f.view->menu->presetMenu, 3));
         f.window->advance(300);
     }},
    {"OptionListEntryChosen", 'p',
     [](ReentryFixture& f) {
         f.clickAt(L::customNote(0));
         f.window->advance(20);
         auto* list = static_cast<COptionMenu*>(f.view->controls[Mirelo::kParamCustomTonic]);
         ASSERT_TRUE(list->isOpen());
         ASSERT_TRUE(f.clickRect(list->getOverlay()->entryRect(0, 3)));
         f.window->advance(300);
     }},
    {"ButtonPressed", 'b', [](ReentryFixture& f) { f.clickAt(L::kBypassButton); }},
    {"ButtonSwitched", 'p', [](ReentryFixture& f) { f.clickAt(L::kBypassButton); }},
    {"ButtonReleased", 'e', [](ReentryFixture& f) { f.clickAt(L::kBypassButton); }},
    {"KnobDragged", 'p',
     [](ReentryFixture& f) {
         const double x = L::kMixKnob.x + 23, y = L::kMixKnob.y + 23;
         f.drag(x, y, x, y + 40);
     }},
    {"KnobWheeled", 'b',
     [](ReentryFixture& f) {
         f.window->wheel(L::kMixKnob.x + 20, L::kMixKnob.y + 20, -1);
         if (f.window) f.window->advance(600);
     }},
    {"ValueTyped", 'p',
     [](ReentryFixture& f) {
         f.clickAt(L::kMixField);
         f.window->type("25");
         f.window->key(kPlatformKeyReturn);
     }},
    {"ZoomSetByTheHost", 'r',
     [](ReentryFixture& f) { f.controller->setParamNormalized(Mirelo::kParamZoom, 0.5); }},
    {"ContentScaleSetByTheHost", 'r',
     [](ReentryFixture& f) {
         FUnknownPtr<IPlugViewContentScaleSupport> scale(static_cast<IPlugView*>(f.view));
         scale->setContentScaleFactor(2.f);
     }},
};

void PrintTo(const Reentry& r, std::ostream* out) {
    *out << r.name;
}

struct HostCloses : ReentryFixture, ::testing::WithParamInterface<Reentry> {};

TEST_P(HostCloses, TheViewInsideTheCallTheEditorMakes) {
    ASSERT_EQ(openEditor(), kResultOk);
    handler.edits.clear();
    closeInside(GetParam().closeOn);
    GetParam().act(*this);
    EXPECT_EQ(view, nullptr);               // the host did close it
    EXPECT_EQ(controller->editor, nullptr); // and the view is gone once the call returned
    EXPECT_EQ(OffscreenPlatformFrame::last(), nullptr);
    expectGesturesEnded();
    disarm();
}

INSTANTIATE_TEST_SUITE_P(Calls, HostCloses, ::testing::ValuesIn(kReentries),
                         [](const ::testing::TestParamInfo<Reentry>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ReentryFixture, TheHostMayCloseTheViewInsideTheResizeOfItsAttach) {
    auto* made = static_cast<GUIEditor*>(controller->createView("editor"));
    ViewRect size;
    made->getSize(&size);
    controller->setParamNormalized(Mirelo::kParamZoom, 1.0); // changed since the host asked
    view = made;
    made->setFrame(&plugFrame);
    closeInside('r');
    made->attached(kParent, kX11);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(controller->editor, nullptr);
    EXPECT_EQ(OffscreenPlatformFrame::last(), nullptr);
    EXPECT_TRUE(plugFrame.runLoop.timers.empty());
    disarm();
}

} // namespace
