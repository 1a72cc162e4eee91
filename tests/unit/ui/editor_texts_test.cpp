// The editor's own texts: settings menu titles, sub-menu labels and tooltips in both languages.
#include "ui/editor/editor_texts.h"
#include "ui/editor/product_texts.h"

#include <gtest/gtest.h>

#include <string>

using namespace Mirelo;

namespace {

TEST(EditorTexts, BothLanguages) {
    EXPECT_STREQ(kSrcPhaseLabelsJapanese[0], "Minimum Phase: 最小位相");
    EXPECT_STREQ(kSrcPhaseLabelsJapanese[1], "Linear Phase: 線形位相");
    EXPECT_STREQ(kKnobModeLabelsJapanese[0], "Linear: 垂直");
    EXPECT_STREQ(kKnobModeLabelsJapanese[1], "Circular: 円形");
    EXPECT_STREQ(kMenuTitles[kLanguageJapanese][7], "定期的なキャッシュ消去 (無入力時)");
    EXPECT_STREQ(kMenuTitles[kLanguageEnglish][7], "Cyclic Clear Caches (during no input)");
    EXPECT_STREQ(kMenuTitles[kLanguageEnglish][0], "Factory Presets");
    EXPECT_STREQ(kMenuTitles[kLanguageEnglish][9], "About");
    // The tooltip spells the third source differently from the list entry.
    EXPECT_NE(std::string(kTooltipInputSource[0]).find("- Ave L+R: Average of Left/Right\n"),
              std::string::npos);
    EXPECT_STREQ(kTooltipOnOff[1], "信号処理をオン／オフします。");
}

} // namespace
