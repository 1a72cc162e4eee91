/*
 * Checks how the locale variables select a language index: LC_ALL first, then LC_MESSAGES, then
 * LANG. The first variable that is set and not empty decides, and index 1 means Japanese in Japan
 * while 0 means anything else. systemLanguageIndex reads the same variables from the process
 * environment, which LocaleEnvironment sets for one test and restores afterwards.
 */
#include "sdk/system_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(SystemLanguage, LocaleVariablesDecideInTheirOrder) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int expected;
    };
    // The cases show how a value matches: language ja, case-sensitive, with territory JP or no
    // territory, followed by an optional codeset or modifier. ja_JPN fails because JP must be
    // followed by a separator or by the end of the string.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, 0},
        {nullptr, nullptr, "ja_JP.UTF-8", 1},
        {nullptr, nullptr, "ja_JP", 1},
        {nullptr, nullptr, "ja", 1},
        {nullptr, nullptr, "ja_JP.eucJP", 1},
        {nullptr, nullptr, "ja_JP@modifier", 1},
        {nullptr, nullptr, "ja-JP", 1},
        {nullptr, nullptr, "ja.UTF-8", 1},
        {nullptr, nullptr, "ja_US.UTF-8", 0}, // Japanese outside Japan is not the Japanese list
        {nullptr, nullptr, "en_JP.UTF-8", 0},
        {nullptr, nullptr, "en_US.UTF-8", 0},
        {nullptr, nullptr, "C", 0},
        {nullptr, nullptr, "POSIX", 0},
        {nullptr, nullptr, "jam", 0},
        {nullptr, nullptr, "ja_JPN", 0},
        {nullptr, nullptr, "JA_jp", 0},
        {"en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", 0}, // LC_ALL wins
        {"ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", 1},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", 1}, // then LC_MESSAGES
        {"", "en_GB.UTF-8", "ja_JP.UTF-8", 0},      // an empty variable counts as unset
        {"", "", "ja_JP.UTF-8", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mirelo::languageIndexFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            // Both the value and whether the variable existed are kept, because an empty variable
            // and an unset one have to be restored differently.
            saved[i] = v ? v : "";
            had[i] = v != nullptr;
        }
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i)
            had[i] ? setenv(kNames[i], saved[i].c_str(), 1) : unsetenv(kNames[i]);
    }
    void set(const char* lcAll, const char* lcMessages, const char* lang) {
        const char* values[3] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; ++i)
            values[i] ? setenv(kNames[i], values[i], 1) : unsetenv(kNames[i]);
    }

private:
    // The order matches the arguments of set and the order in which the lookup decides.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3] = {};
};

TEST(SystemLanguage, ReadsTheProcessEnvironment) {
    LocaleEnvironment env;
    env.set(nullptr, nullptr, "ja_JP.UTF-8");
    EXPECT_EQ(Mirelo::systemLanguageIndex(), 1);
    env.set(nullptr, "en_US.UTF-8", "ja_JP.UTF-8");
    EXPECT_EQ(Mirelo::systemLanguageIndex(), 0);
    // A bare language in LC_ALL, with the other two unset, is enough for index 1.
    env.set("ja", nullptr, nullptr);
    EXPECT_EQ(Mirelo::systemLanguageIndex(), 1);
    env.set(nullptr, nullptr, nullptr);
    EXPECT_EQ(Mirelo::systemLanguageIndex(), 0);
}

} // namespace
