#pragma once
// Class identifiers of the two classes. Each deliverable has its own pair so that a host can
// list and load both side by side.
#include "pluginterfaces/base/funknown.h"

namespace Mirelo {

#if defined(MIRELO_BUILD_SSE)
inline const Steinberg::FUID kProcessorUID(0xF088CEBA, 0x880047E1, 0xA06EC97E, 0xBD015112);
inline const Steinberg::FUID kControllerUID(0x8C18344D, 0x99D54EFA, 0xB8EA40B3, 0x41171495);
#else
inline const Steinberg::FUID kProcessorUID(0xCA1743BC, 0xC4354FA4, 0x9AD18A5E, 0xC8B5B11F);
inline const Steinberg::FUID kControllerUID(0x48E39470, 0x7F5D4B2F, 0xBC106149, 0x74DDC66C);
#endif

} // namespace Mirelo
