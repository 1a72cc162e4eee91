#pragma once
// The editor's own texts as {English, Japanese} pairs, indexed by the plain value of
// "Language". Texts shared with the rest of the plug-in live in model/parameters.h.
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

inline constexpr const char* kOffOnNames[2] = {"Off", "On"};
// The language menu names each language in itself.
inline constexpr const char* kLanguageMenuNames[2] = {"English", "日本語"};

} // namespace Mirelo
