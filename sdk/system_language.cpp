/*
 * Picks the interface language from the locale environment. The first of LC_ALL, LC_MESSAGES and
 * LANG that is set and not empty is matched against Japanese, which gives index 1. Anything else
 * gives 0, including no variable set at all.
 */
#include "sdk/system_language.h"

#include <cstdlib>
#include <cstring>

namespace Mirelo {
namespace {

bool isSet(const char* v) {
    return v && *v;
}

// "ll" or "ll_CC" / "ll-CC", optionally followed by ".codeset" and/or "@modifier".
bool namesJapanese(const char* locale) {
    // n is the length before any codeset or modifier, so "ja_JP.UTF-8" gives 5 and "ja@x" gives 2.
    // Other lengths, such as "jap" or "ja_JPN", never match.
    const std::size_t n = std::strcspn(locale, ".@");
    if (n == 2) return std::strncmp(locale, "ja", 2) == 0;
    if (n == 5)
        return std::strncmp(locale, "ja", 2) == 0 && (locale[2] == '_' || locale[2] == '-') &&
               std::strncmp(locale + 3, "JP", 2) == 0;
    return false;
}

} // namespace

int languageIndexFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // When none of the three is set, locale may still be empty or null, and isSet in the next line
    // turns that into 0.
    const char* locale = isSet(lcAll) ? lcAll : isSet(lcMessages) ? lcMessages : lang;
    return isSet(locale) && namesJapanese(locale) ? 1 : 0;
}

int systemLanguageIndex() {
    return languageIndexFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                   std::getenv("LANG"));
}

} // namespace Mirelo
