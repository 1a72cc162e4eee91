/*
 * Maps an xkbcommon key symbol and a core modifier mask to a PlatformKeyEvent. The modifiers are
 * always filled in. A symbol in the named-key table becomes that PlatformKey with no character.
 * Any other symbol keeps kPlatformKeyNone and carries its Unicode character when it has a
 * printable one.
 */
#include "ui/toolkit/x11/key_translation.h"

#include "ui/toolkit/x11/pointer_input.h"

#include <xkbcommon/xkbcommon.h>

namespace VSTGUI {
namespace X11 {
namespace {

struct NamedKey {
    uint32_t keysym;
    PlatformKey key;
};

// Keypad keys map to the same keys as their main-block twins, except keypad Enter, which stays
// distinct. Shift+Tab arrives as ISO_Left_Tab and so still reads as Tab.
constexpr NamedKey kNamedKeys[] = {
    {XKB_KEY_Return, kPlatformKeyReturn},
    {XKB_KEY_KP_Enter, kPlatformKeyEnter},
    {XKB_KEY_Escape, kPlatformKeyEscape},
    {XKB_KEY_Tab, kPlatformKeyTab},
    {XKB_KEY_ISO_Left_Tab, kPlatformKeyTab},
    {XKB_KEY_BackSpace, kPlatformKeyBackspace},
    {XKB_KEY_Delete, kPlatformKeyDelete},
    {XKB_KEY_KP_Delete, kPlatformKeyDelete},
    {XKB_KEY_Left, kPlatformKeyLeft},
    {XKB_KEY_KP_Left, kPlatformKeyLeft},
    {XKB_KEY_Right, kPlatformKeyRight},
    {XKB_KEY_KP_Right, kPlatformKeyRight},
    {XKB_KEY_Up, kPlatformKeyUp},
    {XKB_KEY_KP_Up, kPlatformKeyUp},
    {XKB_KEY_Down, kPlatformKeyDown},
    {XKB_KEY_KP_Down, kPlatformKeyDown},
    {XKB_KEY_Home, kPlatformKeyHome},
    {XKB_KEY_KP_Home, kPlatformKeyHome},
    {XKB_KEY_End, kPlatformKeyEnd},
    {XKB_KEY_KP_End, kPlatformKeyEnd},
    {XKB_KEY_Page_Up, kPlatformKeyPageUp},
    {XKB_KEY_KP_Page_Up, kPlatformKeyPageUp},
    {XKB_KEY_Page_Down, kPlatformKeyPageDown},
    {XKB_KEY_KP_Page_Down, kPlatformKeyPageDown},
};

} // namespace

PlatformKeyEvent translateKey(uint32_t keysym, uint16_t state) {
    PlatformKeyEvent e;
    e.modifiers = modifiersFromState(state);
    for (const auto& named : kNamedKeys)
        if (named.keysym == keysym) {
            e.key = named.key;
            return e;
        }
    // The symbol's own character, so that Control+A still says 'a'; control codes have none.
    const uint32_t c = xkb_keysym_to_utf32(keysym);
    // A symbol with no character, or only a control character below space or DEL, gives an event
    // with neither key nor character.
    if (c >= 0x20 && c != 0x7f) e.character = c;
    return e;
}

} // namespace X11
} // namespace VSTGUI
