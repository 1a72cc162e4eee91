/*
 * Converts a platform key event into the VstKeyCode that views read. Named keys become a virtual
 * code and everything else keeps its character. The platform modifier bits are then mapped one by
 * one onto the MODIFIER_ flags.
 */
#include "ui/toolkit/cbuttonstate.h"

namespace VSTGUI {

VstKeyCode toVstKeyCode(const PlatformKeyEvent& key) {
    VstKeyCode code;
    code.character = static_cast<int32_t>(key.character);
    // Only the fourteen listed keys get a virtual code; kPlatformKeyNone and any unlisted value
    // leave virt at VKEY_NONE, so the character alone identifies the key.
    switch (key.key) {
    case kPlatformKeyReturn:
        code.virt = VKEY_RETURN;
        break;
    case kPlatformKeyEnter:
        code.virt = VKEY_ENTER;
        break;
    case kPlatformKeyEscape:
        code.virt = VKEY_ESCAPE;
        break;
    case kPlatformKeyTab:
        code.virt = VKEY_TAB;
        break;
    case kPlatformKeyBackspace:
        code.virt = VKEY_BACK;
        break;
    case kPlatformKeyDelete:
        code.virt = VKEY_DELETE;
        break;
    case kPlatformKeyLeft:
        code.virt = VKEY_LEFT;
        break;
    case kPlatformKeyRight:
        code.virt = VKEY_RIGHT;
        break;
    case kPlatformKeyUp:
        code.virt = VKEY_UP;
        break;
    case kPlatformKeyDown:
        code.virt = VKEY_DOWN;
        break;
    case kPlatformKeyHome:
        code.virt = VKEY_HOME;
        break;
    case kPlatformKeyEnd:
        code.virt = VKEY_END;
        break;
    case kPlatformKeyPageUp:
        code.virt = VKEY_PAGEUP;
        break;
    case kPlatformKeyPageDown:
        code.virt = VKEY_PAGEDOWN;
        break;
    case kPlatformKeyNone:
        break;
    }
    // A virtual key carries no text: Return, for example, arrives as virt VKEY_RETURN with
    // character 0, whatever character the platform reported.
    if (code.virt != VKEY_NONE) code.character = 0;
    // Each platform flag is tested and translated separately, so the modifier field only ever
    // holds MODIFIER_ bits.
    if (key.modifiers & kPlatformShift) code.modifier |= MODIFIER_SHIFT;
    if (key.modifiers & kPlatformAlt) code.modifier |= MODIFIER_ALTERNATE;
    if (key.modifiers & kPlatformControl) code.modifier |= MODIFIER_CONTROL;
    if (key.modifiers & kPlatformApple) code.modifier |= MODIFIER_COMMAND;
    return code;
}

} // namespace VSTGUI
