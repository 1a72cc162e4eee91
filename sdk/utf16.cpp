/*
 * Converts UTF-8 to UTF-16, either into a fixed char16 buffer or into a growing string. Both go
 * through the same two steps. decode yields one code point per lead byte, or U+FFFD for malformed
 * input. convert splits code points above 0xFFFF into surrogate pairs and hands each unit or pair
 * to a sink, which can stop the conversion by returning false.
 */
#include "sdk/utf16.h"

#include <cstdint>

namespace Mirelo {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `s`, advancing it; rejects overlong forms and surrogates.
char32_t decode(const unsigned char*& s) {
    const unsigned char lead = *s++;
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // A missing continuation byte is not consumed, and that includes the terminating zero.
        // convert resumes on that byte, so decoding never reads past the terminator.
        if ((*s & 0xC0) != 0x80) return kReplacement; // stops before the offending byte
        cp = (cp << 6) | (*s++ & 0x3F);
    }
    // Example: C0 80 decodes to 0, which is below the minimum 0x80, so this overlong form gives
    // U+FFFD.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

template <typename Sink>
void convert(const char* utf8, Sink&& sink) {
    if (!utf8) return;
    auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        const char32_t cp = decode(s);
        if (cp >= 0x10000) {
            // Example: U+1F600 gives v = 0xF600, a high unit of 0xD800 + 0x3D = 0xD83D and a low
            // unit of 0xDC00 + 0x200 = 0xDE00.
            const char32_t v = cp - 0x10000;
            if (!sink(static_cast<char16_t>(0xD800 + (v >> 10)),
                      static_cast<char16_t>(0xDC00 + (v & 0x3FF))))
                return;
        } else if (!sink(static_cast<char16_t>(cp), char16_t(0))) {
            return;
        }
    }
}

} // namespace

void utf8ToUtf16(const char* utf8, Steinberg::char16* dst, Steinberg::int32 capacity) {
    if (!dst || capacity <= 0) return;
    Steinberg::int32 n = 0;
    convert(utf8, [&](char16_t a, char16_t b) {
        const Steinberg::int32 units = b ? 2 : 1;
        // One unit is kept back for the terminator. A pair that no longer fits stops the whole
        // text, so the output never ends in half a pair. With capacity 3, "a" followed by an emoji
        // keeps only "a".
        if (n + units > capacity - 1) return false;
        dst[n++] = a;
        if (b) dst[n++] = b;
        return true;
    });
    // n never exceeds capacity - 1, so the terminator always lands inside dst.
    dst[n] = 0;
}

std::u16string toUtf16(const char* utf8) {
    std::u16string out;
    convert(utf8, [&](char16_t a, char16_t b) {
        out.push_back(a);
        if (b) out.push_back(b);
        return true;
    });
    return out;
}

} // namespace Mirelo
