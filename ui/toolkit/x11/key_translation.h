#pragma once
// A key symbol in the toolkit's terms: a named key, or the character it types.
#include "ui/toolkit/platform_frame.h"

#include <cstdint>

namespace VSTGUI {
namespace X11 {

// keysym is an xkbcommon key symbol; state the core modifier mask of the key event.
PlatformKeyEvent translateKey(uint32_t keysym, uint16_t state);

} // namespace X11
} // namespace VSTGUI
