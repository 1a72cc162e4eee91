/*
 * Exercises CTextEdit through clicks, typing and keys on the offscreen window. It checks how typed
 * text passes through a string-to-value function into the control's value, and which listener and
 * editor calls each way of ending an edit produces. The fixture's field reads percent text as a
 * normalized value and records every string it is asked to convert. A second field at (340, 145)
 * is the target of the click-on-another-field case.
 */
#include "tests/unit/toolkit/toolkit_fixture.h"
#include <cstdlib>

namespace toolkit_test {
namespace {

using Calls = std::vector<std::string>;

class TextEditTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Tag 14. Clicks at (130, 150) land inside this field.
        edit = new CTextEdit(CRect(119, 145, 169, 165), &listener, 14);
        edit->setText("50.00");
        // Percent text to a normalized value; text without a number is refused.
        edit->setStringToValueFunction([this](UTF8StringPtr text, float& result, CTextEdit*) {
            parsed.push_back(text);
            // strtof reads the leading number. If it reads nothing, end stays equal to text and
            // the text is refused. "37.5" gives 0.375 and "80" gives 0.8.
            char* end = nullptr;
            float v = std::strtof(text, &end);
            if (end == text) return false;
            result = v / 100.f;
            return true;
        });
        frame->addView(edit);
        other = new CTextEdit(CRect(340, 145, 390, 165), &listener, 18);
        frame->addView(other);
    }
    CTextEdit* edit = nullptr;
    CTextEdit* other = nullptr;
    std::vector<std::string> parsed;
};

TEST_F(TextEditTest, ReturnCommitsTheTypedTextThroughTheConversion) {
    clickAt(130, 150);
    ASSERT_TRUE(edit->isEditing());
    EXPECT_TRUE(window->hasKeyboardFocus());
    window->type("37.5"); // replaces the selected text
    EXPECT_EQ(edit->getEditText(), "37.5");
    window->savePng(artifactsDir() + "/text_edit_typing.png");
    window->key(kPlatformKeyReturn);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_FALSE(window->hasKeyboardFocus()) << "focus given back";
    // The conversion ran exactly once, on the typed text.
    EXPECT_EQ(parsed, (std::vector<std::string>{"37.5"}));
    EXPECT_FLOAT_EQ(edit->getValue(), 0.375f);
    EXPECT_EQ(edit->getText(), "37.5");
    EXPECT_EQ(listener.calls,
              (Calls{"begin 14", "host begin 14", "changed 14", "host end 14", "end 14"}));
}

TEST_F(TextEditTest, EveryWayOfCommittingOrCancelling) {
    enum Ending {
        kReturn,
        kEnter,
        kTab,
        kClickElsewhere,
        kClickOtherField,
        kFocusLost,
        kWindowHidden,
        kEscape
    };
    struct Case {
        Ending ending;
        bool commits;
    };
    // Every ending but Escape commits the typed "80".
    const Case cases[] = {{kReturn, true},         {kEnter, true},           {kTab, true},
                          {kClickElsewhere, true}, {kClickOtherField, true}, {kFocusLost, true},
                          {kWindowHidden, true},   {kEscape, false}};
    for (const Case& c : cases) {
        // Text and value are reset for each case, so the expectations always compare against
        // "50.00" and 0.5.
        edit->setText("50.00");
        edit->setValue(0.5f);
        listener.calls.clear();
        clickAt(130, 150);
        window->type("80");
        switch (c.ending) {
        case kReturn:
            window->key(kPlatformKeyReturn);
            break;
        case kEnter:
            window->key(kPlatformKeyEnter);
            break;
        case kTab:
            window->key(kPlatformKeyTab);
            break;
        case kClickElsewhere:
            clickAt(10, 10);
            break;
        case kClickOtherField:
            clickAt(350, 150);
            break;
        case kFocusLost:
            window->loseFocus();
            break;
        case kWindowHidden:
            window->hide();
            break;
        case kEscape:
            window->key(kPlatformKeyEscape);
            break;
        }
        EXPECT_FALSE(edit->isEditing()) << c.ending;
        EXPECT_FLOAT_EQ(edit->getValue(), c.commits ? 0.8f : 0.5f) << c.ending;
        EXPECT_EQ(edit->getText(), c.commits ? "80" : "50.00") << c.ending;
        EXPECT_EQ(listener.count("changed 14"), c.commits ? 1 : 0) << c.ending;
        // Whatever the ending, each begin is matched by an end.
        EXPECT_EQ(listener.count("begin 14"), listener.count("end 14"));
        // When a case leaves the other field editing, Escape ends that edit so the next case
        // starts with none.
        if (other->isEditing()) window->key(kPlatformKeyEscape);
    }
}

TEST_F(TextEditTest, UnchangedTextSendsNothing) {
    clickAt(130, 150);
    // The text is still "50.00", so committing it sends no calls at all.
    window->key(kPlatformKeyReturn);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(TextEditTest, RefusedTextStaysAndTheValueDoesNot) {
    edit->setValue(0.5f);
    clickAt(130, 150);
    window->type("abc");
    window->key(kPlatformKeyReturn);
    // The refused text stays on display while the value keeps 0.5.
    EXPECT_EQ(edit->getText(), "abc");
    EXPECT_FLOAT_EQ(edit->getValue(), 0.5f);
}

TEST_F(TextEditTest, TheValueToStringFunctionRewritesAcceptedText) {
    edit->setValueToStringFunction([](float v, std::string& out, CParamDisplay*) {
        // "42.4" converts to about 0.424; times 100 plus 0.5 gives about 42.9, which truncates to
        // 42 and displays as "42%".
        out = std::to_string(static_cast<int>(v * 100 + 0.5f)) + "%";
        return true;
    });
    clickAt(130, 150);
    window->type("42.4");
    window->key(kPlatformKeyReturn);
    EXPECT_EQ(edit->getText(), "42%");
}

TEST_F(TextEditTest, EditingKeysWorkOnCharactersNotBytes) {
    clickAt(130, 150);
    // Backspace removes 本 whole. Left moves before 日, where x is inserted, giving "abx日". Home
    // then Delete removes a, leaving "bx日".
    window->type("ab日本");
    window->key(kPlatformKeyBackspace);
    window->key(kPlatformKeyLeft);
    window->type("x");
    window->key(kPlatformKeyHome);
    window->key(kPlatformKeyDelete);
    EXPECT_EQ(edit->getEditText(), "bx日");
    window->key(kPlatformKeyEscape);
}

TEST_F(TextEditTest, RemovingAFieldWhileItEditsGivesTheFocusBack) {
    clickAt(130, 150);
    window->type("12");
    // Removing the field mid-edit drops the focus and sends no calls.
    frame->removeView(edit);
    EXPECT_FALSE(window->hasKeyboardFocus());
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(TextEditTest, ZoomingWhileEditingCommits) {
    clickAt(130, 150);
    window->type("20");
    // Zooming ends the edit by committing "20", which gives 0.2.
    frame->setZoom(1.5);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_FLOAT_EQ(edit->getValue(), 0.2f);
}

} // namespace
} // namespace toolkit_test
