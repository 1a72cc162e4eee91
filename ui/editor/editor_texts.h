#pragma once
// The editor's own texts as {English, Japanese} pairs, indexed by the plain value of
// "Language". Texts shared with the rest of the plug-in live in model/parameters.h.
#include "model/parameters.h"

namespace Mirelo {

using TextPair = const char* const[2];

// The status word's messages, one per bit, shown as the overlay's tooltip.
inline constexpr TextPair kStatusMessages[1] = {
    {"Detected invalid sampling rate.\n", "無効なサンプリングレートです。\n"}};

inline constexpr TextPair kTooltipSrc = {
    "Selects the internal sampling rate.\nSelects a high enough rate to prevent aliasing "
    "artifacts.",
    "動作周波数を選択します。\nピッチのおかしな音 (エイリアス) "
    "が聞こえないように十分高い周波数を選択してください。"};

// The settings menu's tooltip: click, ": ", action.
inline constexpr TextPair kMenuTooltipClick = {"control + click", "control + クリック"};
inline constexpr TextPair kMenuTooltipAction = {"Opens the menu", "メニューの表示"};

// The settings menu's main entries: 0 heads the factory presets, 1..7 title the settings 43..49
// (in English their parameter titles), 8 and 9 the actions.
inline constexpr const char* kMenuTitlesEnglish[10] = {
    "Factory Presets", kSettingTitles[0], kSettingTitles[1], kSettingTitles[2], kSettingTitles[3],
    kSettingTitles[4], kSettingTitles[5], kSettingTitles[6], "Reset",           "About"};
inline constexpr const char* kMenuTitlesJapanese[10] = {"ファクトリープリセット",
                                                        "言語",
                                                        "ツールチップを表示",
                                                        "拡大",
                                                        "ノブ操作モード",
                                                        "SRCの位相",
                                                        "レイテンシーを通知",
                                                        "定期的なキャッシュ消去 (無入力時)",
                                                        "リセット",
                                                        "このプラグインについて"};
inline constexpr const char* const* kMenuTitles[2] = {kMenuTitlesEnglish, kMenuTitlesJapanese};

// The Japanese entries of two settings' sub-menus (the English ones are the option names).
inline constexpr const char* kKnobModeLabelsJapanese[2] = {"Linear: 垂直", "Circular: 円形"};
inline constexpr const char* kSrcPhaseLabelsJapanese[2] = {"Minimum Phase: 最小位相",
                                                           "Linear Phase: 線形位相"};

inline constexpr const char* kOffOnNames[2] = {"Off", "On"};
// The language menu names each language in itself.
inline constexpr const char* kLanguageMenuNames[2] = {"English", "日本語"};

} // namespace Mirelo
