/*
 * Checks both UTF-8 to UTF-16 conversions, the one that returns a string and the one that writes
 * into a caller's buffer. Bad input becomes U+FFFD, text is cut only at whole code points, and the
 * result is terminated whenever there is room.
 */
#include "sdk/utf16.h"

#include <gtest/gtest.h>

namespace {

using Steinberg::char16;

std::u16string fill(const char* utf8, int capacity) {
    char16 buffer[16];
    // Prefilled with # so that any character the conversion leaves unwritten, such as a missing
    // terminator, shows up in the result.
    for (char16& c : buffer) c = u'#';
    Mirelo::utf8ToUtf16(utf8, buffer, capacity);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

TEST(Utf16, ConvertsWholeTexts) {
    struct Case {
        const char* utf8;
        std::u16string expected;
    };
    const Case cases[] = {
        {"", u""},
        {"Mix", u"Mix"},
        {"\xE8\xA8\x80\xE8\xAA\x9E", u"\u8A00\u8A9E"}, // 言語
        {"a\xF0\x9F\x8E\xB5z", u"a\U0001F3B5z"},       // outside the BMP: a surrogate pair
        {"x\xFFy", u"x\uFFFDy"},                       // stray byte
        {"x\xC3", u"x\uFFFD"},                         // cut sequence at the end
        {"\xC0\xAF", u"\uFFFD"},                       // overlong form
        {"\xED\xA0\x80", u"\uFFFD"},                   // encoded surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mirelo::toUtf16(c.utf8), c.expected) << c.utf8;
        EXPECT_EQ(fill(c.utf8, 16), c.expected) << c.utf8;
    }
    EXPECT_EQ(Mirelo::toUtf16(nullptr), u"");
    EXPECT_EQ(fill(nullptr, 16), u"");
}

TEST(Utf16, TruncatesAtWholeCodePointsAndAlwaysTerminates) {
    EXPECT_EQ(fill("abcdef", 4), u"abc");
    // The pair plus the terminator needs 2 + 2 + 1 = 5 slots, so capacity 4 stops after ab.
    EXPECT_EQ(fill("ab\xF0\x9F\x8E\xB5", 4), u"ab"); // the pair would not fit with the terminator
    EXPECT_EQ(fill("ab\xF0\x9F\x8E\xB5", 5), u"ab\U0001F3B5");
    EXPECT_EQ(fill("abc", 1), u"");
    char16 untouched = u'#';
    // With capacity 0 nothing at all is written.
    Mirelo::utf8ToUtf16("abc", &untouched, 0);
    EXPECT_EQ(untouched, u'#');
}

} // namespace
