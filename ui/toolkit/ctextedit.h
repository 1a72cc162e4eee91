#pragma once
// A text field edited in place: a click starts editing with all text selected; Return, Enter,
// Tab, a click elsewhere or the loss of keyboard focus commit; Escape cancels.
#include "ui/toolkit/cparamdisplay.h"

namespace VSTGUI {

class CTextEdit : public CTextLabel {
public:
    // Reads a value from text; false keeps the typed text and leaves the value alone.
    using StringToValueFunction =
        std::function<bool(UTF8StringPtr text, float& result, CTextEdit* textEdit)>;

    CTextEdit(const CRect& size, IControlListener* listener, int32_t tag,
              UTF8StringPtr text = nullptr, CBitmap* background = nullptr, int32_t style = 0);
    ~CTextEdit() override;

    void setStringToValueFunction(StringToValueFunction f) { stringToValue = std::move(f); }
    // Sets the text; with a string-to-value function the value follows the text, and with a
    // value-to-string function the text is then rewritten from the value.
    void setText(const std::string& text) override;

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    void takeFocus() override;
    void looseFocus() override;
    void draw(CDrawContext* context) override;
    void removed(CViewContainer* parentView) override;

    bool isEditing() const { return editing; }
    // The text being typed (while editing).
    const std::string& getEditText() const { return editText; }
    // Ends editing: commit keeps the typed text (and tells the listener if it changed).
    void endEditing(bool commit);

private:
    void insertText(const std::string& utf8);

    StringToValueFunction stringToValue;
    bool editing = false;
    bool allSelected = false;
    std::string editText;
    size_t cursor = 0; // byte offset into editText
};

} // namespace VSTGUI
