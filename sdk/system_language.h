#pragma once
// The user's language as Linux programs find it: no preferred-language list, only the locale
// environment (LC_ALL, then LC_MESSAGES, then LANG; the first one set and not empty decides).
namespace Mirelo {

// 1 when that locale names Japanese ("ja", or "ja_JP" with any codeset or modifier), else 0.
int systemLanguageIndex();

// The same decision for given variable values (any may be null).
int languageIndexFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

} // namespace Mirelo
