/*
 * Implements an in-place text field on top of the text label. A click or a focus change starts
 * editing. The field then keeps its own copy of the text, a byte cursor and an all-selected flag.
 * onKeyDown edits that copy one whole UTF-8 character at a time, and draw paints it with a caret
 * or a selection. endEditing is the single exit point: it gives back keyboard focus and, on
 * commit, passes the typed text through setText and the listener's edit calls.
 */
#include "ui/toolkit/ctextedit.h"
#include "ui/toolkit/cframe.h"

namespace VSTGUI {

namespace {

// Matches bytes of the form 10xxxxxx, the trailing bytes of a multi-byte UTF-8 sequence.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Encodes one code point as standard UTF-8; for example 0xE9 becomes C3 A9. It returns an empty
// string for surrogates and for values at or above 0x110000, and callers treat empty as "reject
// the key".
std::string encodeUtf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        if (cp >= 0xD800 && cp < 0xE000) return {};
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

} // namespace

// The listener and tag are set directly because the label base takes neither. Wanting focus lets
// the container move the frame's focus here on a click.
CTextEdit::CTextEdit(const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr text,
                     CBitmap* background, int32_t style)
    : CTextLabel(size, text, background, style) {
    this->listener = listener;
    this->tag = tag;
    setWantsFocus(true);
}

CTextEdit::~CTextEdit() = default;

void CTextEdit::setText(const std::string& t) {
    // The parse starts from the current value, so a function that leaves result untouched still
    // yields a sane number.
    if (stringToValue) {
        float v = value;
        if (stringToValue(t.c_str(), v, this)) {
            setValue(v);
            std::string formatted;
            // When formatting fails, the method falls through and stores the raw text, although
            // the value has already changed.
            if (valueToString && valueToString(value, formatted, this)) {
                CTextLabel::setText(formatted);
                return;
            }
        }
    }
    CTextLabel::setText(t);
}

// Returns "handled but no moves or up", so the container does not capture the mouse for this
// field.
CMouseEventResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    if (!editing) {
        // Setting the focus view is expected to call takeFocus. The direct call covers the case
        // where there is no frame or the frame did not start editing.
        if (CFrame* frame = getFrame()) frame->setFocusView(this);
        if (!editing) takeFocus();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus() {
    // Without a frame there is no keyboard focus to take, so editing does not start.
    if (editing) return;
    CFrame* frame = getFrame();
    if (!frame) return;
    editing = true;
    allSelected = true;
    editText = text;
    // The cursor starts at the end, in bytes. Because everything is selected, the first typed
    // character replaces the whole text.
    cursor = editText.size();
    frame->takeKeyboardFocus();
    invalid();
}

void CTextEdit::looseFocus() {
    endEditing(true);
}

void CTextEdit::endEditing(bool commit) {
    if (!editing) return;
    // Releasing focus or notifying the listener may drop the last reference to this view, so it is
    // held until the method returns.
    SharedPointer<CTextEdit> guard(this);
    // The flag is cleared before the focus changes. setFocusView(nullptr) can call looseFocus and
    // come back here, and the early return then stops a second commit.
    editing = false;
    CFrame* frame = getFrame();
    if (frame) {
        frame->releaseKeyboardFocus();
        if (frame->getFocusView() == this) frame->setFocusView(nullptr);
    }
    invalid();
    // An unchanged text sends no edit notifications at all.
    if (commit && editText != text) {
        beginEdit();
        setText(editText);
        valueChanged();
        endEdit();
    }
}

void CTextEdit::removed(CViewContainer* parentView) {
    // Being taken out of the tree cancels the edit instead of committing it.
    endEditing(false);
    CTextLabel::removed(parentView);
}

void CTextEdit::insertText(const std::string& utf8) {
    // Typing over a full selection replaces the whole text.
    if (allSelected) {
        editText.clear();
        cursor = 0;
        allSelected = false;
    }
    editText.insert(cursor, utf8);
    cursor += utf8.size();
}

int32_t CTextEdit::onKeyDown(VstKeyCode& keyCode) {
    if (!editing) return kKeyNotHandled;
    switch (keyCode.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
    case VKEY_TAB:
        endEditing(true);
        return kKeyHandled;
    case VKEY_ESCAPE:
        endEditing(false);
        return kKeyHandled;
    case VKEY_BACK:
        // Backspace steps back over continuation bytes so that one whole character is removed. For
        // "é" (C3 A9) with the cursor at 2: start moves 1 to 0 and both bytes are erased.
        if (allSelected) {
            editText.clear();
            cursor = 0;
        } else if (cursor > 0) {
            size_t start = cursor - 1;
            while (start > 0 && isContinuationByte(editText[start])) --start;
            editText.erase(start, cursor - start);
            cursor = start;
        }
        break;
    case VKEY_DELETE:
        if (allSelected) {
            editText.clear();
            cursor = 0;
        } else if (cursor < editText.size()) {
            size_t end = cursor + 1;
            while (end < editText.size() && isContinuationByte(editText[end])) ++end;
            editText.erase(cursor, end - cursor);
        }
        break;
    case VKEY_LEFT:
        // With everything selected, Left and Right only collapse the selection to the start or the
        // end.
        if (allSelected)
            cursor = 0;
        else if (cursor > 0) {
            --cursor;
            while (cursor > 0 && isContinuationByte(editText[cursor])) --cursor;
        }
        break;
    case VKEY_RIGHT:
        if (allSelected)
            cursor = editText.size();
        else if (cursor < editText.size()) {
            ++cursor;
            while (cursor < editText.size() && isContinuationByte(editText[cursor])) ++cursor;
        }
        break;
    case VKEY_HOME:
        cursor = 0;
        break;
    case VKEY_END:
        cursor = editText.size();
        break;
    case VKEY_SPACE: // hosts may send Space as a named key
        // Control and Command combinations are left unhandled, so shortcuts can reach other
        // handlers.
        if (keyCode.modifier & (MODIFIER_CONTROL | MODIFIER_COMMAND)) return kKeyNotHandled;
        insertText(" ");
        invalid();
        return kKeyHandled;
    case VKEY_NONE: {
        // Control characters and DEL are rejected. So are code points that encode to nothing.
        if (keyCode.character < 0x20 || keyCode.character == 0x7F) return kKeyNotHandled;
        if (keyCode.modifier & (MODIFIER_CONTROL | MODIFIER_COMMAND)) return kKeyNotHandled;
        std::string utf8 = encodeUtf8(static_cast<uint32_t>(keyCode.character));
        if (utf8.empty()) return kKeyNotHandled;
        insertText(utf8);
        invalid();
        return kKeyHandled;
    }
    default:
        return kKeyNotHandled;
    }
    // Every key that ends in break (editing or moving) clears the selection. The insert paths
    // return early because insertText has already cleared it.
    allSelected = false;
    invalid();
    return kKeyHandled;
}

void CTextEdit::draw(CDrawContext* context) {
    if (!editing) {
        CTextLabel::draw(context);
        return;
    }
    // While editing, the field paints the typed copy itself rather than the label's text.
    drawBack(context);
    CRect r = size;
    r.inset(textInset.x, textInset.y);
    context->setFont(font);
    CCoord width = context->getStringWidth(editText);
    CCoord x = r.left;
    // The x position follows the label's alignment. For example, with r from 0 to 100 and width
    // 40, centred text starts at 30.
    if (horiAlign == kCenterText)
        x = (r.left + r.right - width) / 2;
    else if (horiAlign == kRightText)
        x = r.right - width;
    // Without a font, a height of 12 is assumed for the caret and the selection box.
    CCoord textHeight = font ? font->getSize() : 12;
    CCoord top = (r.top + r.bottom - textHeight) / 2 - 1;
    if (allSelected && !editText.empty()) {
        context->setFillColor(CColor(50, 100, 170));
        context->drawRect(CRect(x, top, x + width, top + textHeight + 2), kDrawFilled);
    }
    context->setFontColor(fontColor);
    // The string is always drawn left-aligned inside a box exactly as wide as the text, at the x
    // already computed.
    context->drawString(editText, CRect(x, r.top, x + width + 1, r.bottom), kLeftText);
    if (!allSelected) {
        // The caret sits after the width of the bytes before the cursor. The 0.5 offset puts the
        // 1-pixel line on a pixel centre.
        CCoord cx = x + context->getStringWidth(editText.substr(0, cursor));
        context->setFrameColor(fontColor);
        context->setLineWidth(1);
        context->drawLine(CPoint(cx + 0.5, top), CPoint(cx + 0.5, top + textHeight + 2));
    }
}

} // namespace VSTGUI
