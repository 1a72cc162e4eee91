// A host that closes the editor (removed, then its last release) from inside a call the editor
// makes: resizeView, beginEdit, performEdit or endEdit. Nothing the editor or its views still
// run may touch what went; the AddressSanitizer build reports it when they do, and its leak
// check what was never let go.
#include "tests/unit/ui/editor_fixture.h"
#include "ui/editor/product_layout.h"

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace TestHost;
namespace L = Mirelo::Layout;

struct ReentryFixture : EditorFixture {
    // The next host call of kind ('r' resizeView, 'b' begin, 'p' perform, 'e' end) closes the
    // view and lets go of it, as the host's own reaction. Other resizes go as the host answers
    // them.
    void closeInside(char kind) {
        armed = kind;
        handler.duringEdit = [this](const Edit& e) {
            if (armed == e.kind) hostCloses();
        };
        plugFrame.duringResize = [this]() -> tresult {
            if (armed == 'r') {
                hostCloses();
                return plugFrame.refuse ? kResultFalse : kResultTrue;
            }
            return plugFrame.refuse ? kResultFalse : view->onSize(&plugFrame.resizes.back());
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

// ---- Each host call that each settings path makes, with a value edit open and without ----

// The "Mix" field edits with typed text, which a focus change commits through the host.
void startValueEdit(ReentryFixture& f) {
    f.clickAt(L::kMixField);
    f.window->type("25");
}

bool valueEditOpen(ReentryFixture& f) {
    auto* field = dynamic_cast<CTextEdit*>(f.view->valueTexts[Mirelo::kParamMix]);
    return field && field->isEditing();
}

// Chooses from the settings menu opened on the "Mix" field, where the right click leaves an
// open edit editing; the choice arrives while the list fades.
void chooseOnTheField(ReentryFixture& f, COptionMenu* subMenu, int32_t index) {
    const CPoint field(L::kMixField.x + L::kMixField.width / 2.0,
                       L::kMixField.y + L::kMixField.height / 2.0);
    ASSERT_TRUE(f.clickSetting(subMenu, index, field));
    f.window->advance(300);
}

// The host's scale through the interface alone: the host's reference is the view's own.
void setContentScale(ReentryFixture& f, float factor) {
    IPlugViewContentScaleSupport* scale = nullptr;
    ASSERT_EQ(
        f.view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)),
        kResultOk);
    scale->release();
    scale->setContentScaleFactor(factor);
}

struct SettingsPath {
    const char* name;
    // The host calls the path makes without and with a value edit open: 'r' resizeView,
    // 'b' beginEdit, 'p' performEdit, 'e' endEdit (in that order).
    const char* callsWithoutEdit;
    const char* callsWithEdit;
    std::function<void(ReentryFixture&)> act;
};

const SettingsPath kSettingsPaths[] = {
    {"ZoomFromTheHost", "r", "rbpe",
     [](ReentryFixture& f) { f.controller->setParamNormalized(Mirelo::kParamZoom, 0.5); }},
    // Refused: the setting goes back to the host once the run loop turns.
    {"ZoomRefusedByTheHost", "rbpe", "rbpe",
     [](ReentryFixture& f) {
         f.plugFrame.refuse = true;
         f.controller->setParamNormalized(Mirelo::kParamZoom, 0.5);
         f.plugFrame.runLoop.tick();
     }},
    {"ZoomFromTheMenu", "rp", "rbpe",
     [](ReentryFixture& f) { chooseOnTheField(f, &f.view->menu->zoomMenu, 2); }},
    {"ZoomFromTheContentScale", "r", "rbpe", [](ReentryFixture& f) { setContentScale(f, 2.f); }},
    {"LanguageFromTheMenu", "p", "p",
     [](ReentryFixture& f) {
         chooseOnTheField(f, &f.view->menu->languageMenu, 1 - f.view->language());
     }},
    {"TooltipsFromTheMenu", "p", "p",
     [](ReentryFixture& f) { chooseOnTheField(f, &f.view->menu->tooltipMenu, 1); }},
    // The overlay cancels an open edit: nothing goes to the host.
    {"OverlayAppearing", "", "",
     [](ReentryFixture& f) {
         f.status = 0;
         f.controller->statusChanged();
     }},
    {"OptionListOpening", "", "bpe",
     [](ReentryFixture& f) {
         f.clickAt(L::customNote(0));
         if (f.window) f.window->advance(20);
     }},
};

const char* hostCallName(char call) {
    switch (call) {
    case 'r':
        return "resizeView";
    case 'b':
        return "beginEdit";
    case 'p':
        return "performEdit";
    default:
        return "endEdit";
    }
}

void PrintTo(const SettingsPath& p, std::ostream* out) {
    *out << p.name;
}

struct PathFixture : ReentryFixture {
    void openWithEdit(bool editOpen) {
        ASSERT_EQ(openEditor(), kResultOk);
        if (editOpen) {
            startValueEdit(*this);
            ASSERT_TRUE(valueEditOpen(*this));
        }
        handler.edits.clear();
        plugFrame.resizes.clear();
    }
};

using PathCall = std::tuple<SettingsPath, char, bool>;
struct HostClosesInside : PathFixture, ::testing::WithParamInterface<PathCall> {};

// Only the calls each path makes (the test below holds the table to that).
TEST_P(HostClosesInside, TheCallOfTheSettingsPath) {
    const char call = std::get<1>(GetParam());
    const bool editOpen = std::get<2>(GetParam());
    openWithEdit(editOpen);
    if (HasFatalFailure()) return;
    closeInside(call);
    std::get<0>(GetParam()).act(*this);
    EXPECT_EQ(view, nullptr) << "the host closed it";
    EXPECT_EQ(controller->editor, nullptr) << "and the view is gone once the call returned";
    EXPECT_EQ(OffscreenPlatformFrame::last(), nullptr);
    expectGesturesEnded();
    disarm();
}

// Every host call of every path, with a value edit open and without, as the table names them.
std::vector<PathCall> callsThePathsMake() {
    std::vector<PathCall> out;
    for (const SettingsPath& path : kSettingsPaths)
        for (const bool editOpen : {false, true})
            for (const char* call = editOpen ? path.callsWithEdit : path.callsWithoutEdit; *call;
                 ++call)
                out.emplace_back(path, *call, editOpen);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Paths, HostClosesInside, ::testing::ValuesIn(callsThePathsMake()),
                         [](const ::testing::TestParamInfo<PathCall>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    hostCallName(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) ? "_EditOpen" : "_NoEdit");
                         });

using PathEdit = std::tuple<SettingsPath, bool>;
struct SettingsPathCalls : PathFixture, ::testing::WithParamInterface<PathEdit> {};

// What the table above skips is what the path really leaves alone.
TEST_P(SettingsPathCalls, AreTheOnesTheTableNames) {
    const SettingsPath& path = std::get<0>(GetParam());
    const bool editOpen = std::get<1>(GetParam());
    openWithEdit(editOpen);
    if (HasFatalFailure()) return;
    path.act(*this);
    std::string made;
    for (const char call : std::string("rbpe")) {
        bool seen = call == 'r' && !plugFrame.resizes.empty();
        for (const Edit& e : handler.edits) seen = seen || e.kind == call;
        if (seen) made += call;
    }
    EXPECT_EQ(made, editOpen ? path.callsWithEdit : path.callsWithoutEdit);
}

INSTANTIATE_TEST_SUITE_P(Paths, SettingsPathCalls,
                         ::testing::Combine(::testing::ValuesIn(kSettingsPaths), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<PathEdit>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_EditOpen" : "_NoEdit");
                         });

} // namespace
