#pragma once
// UTF-8 to UTF-16 for the SDK's fixed-size char16 fields (names, titles, units).
#include "pluginterfaces/base/ftypes.h"

#include <string>

namespace Mirelo {

// Converts `utf8` into `dst`, which holds `capacity` char16 units including the terminator.
// Truncates at a whole code point and always terminates (when capacity > 0). Malformed bytes
// become U+FFFD. A null `utf8` gives an empty text.
void utf8ToUtf16(const char* utf8, Steinberg::char16* dst, Steinberg::int32 capacity);

std::u16string toUtf16(const char* utf8);

} // namespace Mirelo
