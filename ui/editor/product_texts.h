/*
 * Tooltip texts for the product's controls, each a two-string array with English at index 0 and
 * Japanese at index 1; the editor selects one with its language index. Embedded "\n" splits a
 * tooltip into lines: a summary first, then one "- " line per option. Adjacent literals are joined
 * by the compiler into one string.
 */
#pragma once
// The product controls' tooltips as {English, Japanese} pairs.
namespace Mirelo {

// Shown on the bypass button.
inline constexpr const char* kTooltipOnOff[2] = {"Turns signal processing on/off.",
                                                 "信号処理をオン／オフします。"};
// Used only when the input-source control is a menu, that is, with no processor layout or a layout
// that has a stereo input.
inline constexpr const char* kTooltipInputSource[2] = {
    "Selects input source.\n- Left: Left channel input\n- Right: Right channel input\n"
    "- Ave L+R: Average of Left/Right\n- Sum L+R: Sum of Left/Right",
    "インプットソースを選択します。\n- Left: 左チャンネルの入力\n- Right: 右チャンネルの入力\n"
    "- Ave L+R: Left/Right の平均\n- Sum L+R: Left/Right の合計"};
// Replaces the text above on the "Mono" label shown when the processor's layout has no stereo
// input.
inline constexpr const char* kTooltipInputSourceStereoOnly[2] = {
    "Selects input source (Stereo tracks only).",
    "インプットソースを選択します (ステレオトラックのみ)。"};
// Set on both the gate slider and its percent field through kTooltips.
inline constexpr const char* kTooltipGateThreshold[2] = {
    "Adjusts the threshold of noise gate.\nAdjusts for a natural-sounding decay.",
    "ノイズゲートのしきい値を調節します。\n出力の減衰が自然に聞こえるように調節してください。"};

// Effect-type menu.
inline constexpr const char* kTooltipType[2] = {
    "Selects the effect type.\n- Vizav Eruzov: Shifts pitch up or down (Polyphonic).\n- "
    "Harmonizer: Generates harmonies based on a monophonic input.",
    "エフェクトタイプを選択します。\n- Vizav Eruzov: 音程を上下に変化させます（和音対応）。\n- "
    "Harmonizer: 単音入力に対してハーモニーを生成します。"};
// Process-mode menu; the escaped quotes stay in the text shown.
inline constexpr const char* kTooltipProcessMode[2] = {
    "Selects the processing mode.\n- Responsive: Prioritizes low latency and attack clarity.\n- "
    "Stable: Focuses on tracking stability. Best for low or sustained notes (Increased "
    "latency).\n- Maximum: High-performance \"Stable\" mode with more CPU usage.",
    "動作モードを選択します。\n- Responsive: 低遅延とアタックの明瞭さを優先したモードです。\n- "
    "Stable: 音の安定性を重視したモードです。低音域や持続音に最適ですが、遅延は大きくなります。\n- "
    "Maximum: より多くの CPU パワーを使い、\"Stable\" の応答性を高めたモードです。"};
// Start menu of the control sweep.
inline constexpr const char* kTooltipControlStart[2] = {
    "Sets the pitch for the minimum \"CONTROL\" position.",
    "\"CONTROL\" が最小の時の音程を設定します。"};
// End menu of the control sweep.
inline constexpr const char* kTooltipControlEnd[2] = {
    "Sets the pitch for the maximum \"CONTROL\" position.",
    "\"CONTROL\" が最大の時の音程を設定します。"};
// Harmony-key menu.
inline constexpr const char* kTooltipHarmonyKey[2] = {
    "Selects the harmony key. Parentheses indicate the relative major key (Harmonizer only).",
    "ハーモニーのキーを選択します。カッコ内は平行調のメジャーキーです (Harmonizer のみ)。"};
// Harmony-scale menu. Its last line refers to the twelve custom-note menus below it on the panel.
inline constexpr const char* kTooltipHarmonyScale[2] = {
    "Selects the harmony scale (Harmonizer only).\n- Natural Minor -/+3rd: 3rd below/above in "
    "natural minor scale.\n- Harm. Minor -/+3rd: 3rd below/above in harmonic minor scale.\n- "
    "Melodic Minor -/+3rd: 3rd below/above in melodic minor scale.\n- Minor Triad -/+: Plays the "
    "previous/next chord tone of the minor triad.\n- Rel. Major Triad -/+: Plays the previous/next "
    "chord tone of the relative major triad.\n- Custom Scale: Plays the harmony based on the "
    "individual note settings (Tonic, b2nd, etc.) below.",
    "ハーモニーのスケールを選択します (Harmonizer のみ)。\n- Natural Minor -/+3rd: 3 "
    "度下/上のナチュラルマイナースケール\n- Harm. Minor -/+3rd: 3 "
    "度下/上のハーモニックマイナースケール\n- Melodic Minor -/+3rd: 3 "
    "度下/上のメロディックマイナースケール\n- Minor Triad -/+: マイナーコードの 1 "
    "つ下/上のコードトーンを鳴らします。\n- Rel. Major Triad -/+: 平行調のメジャーコードの 1 "
    "つ下/上のコードトーンを鳴らします。\n- Custom Scale: 下で設定した音程 (Tonic, b2nd...) "
    "に基づいてハーモニーを鳴らします。"};
// Track-mode menu.
inline constexpr const char* kTooltipTrackMode[2] = {
    "Selects harmony tracking mode (Harmonizer only).\n- Linear: Linearly interpolates the shift "
    "amount between notes.\n- Curve: Smoothly interpolates the shift amount with an S-curve.\n- "
    "Stepped: Keeps the shift amount constant for the nearest note, jumping at the midpoint.",
    "ハーモニーの追従モードを選択します (Harmonizer のみ)。\n- Linear: "
    "ノート間でのシフト量の変化を直線的に繋ぎます。\n- Curve: ノート間でのシフト量の変化を滑らかな "
    "S 字曲線で繋ぎます。\n- Stepped: "
    "最も近いノートのシフト量を維持し、中間点を超えた瞬間に次の値へジャンプします。"};
// Given to the control knob and its value field alike.
inline constexpr const char* kTooltipControl[2] = {
    "Controls the pitch sweep from \"START\" to \"END\".",
    "\"START\" から \"END\" の間で音程を操作します。"};
// Attack knob and its field.
inline constexpr const char* kTooltipAttackSens[2] = {
    "Adjusts attack detection sensitivity.\nLower this value if volume fluctuations (such as "
    "beating) cause unwanted artifacts.",
    "アタック検出の感度を調節します。\nうなり等による音量の変化で意図しない異音が発生する場合は、値"
    "を下げてください。"};
// Mix knob and its field.
inline constexpr const char* kTooltipMix[2] = {
    "Adjusts the mix balance between the dry and effect signals.",
    "ダイレクト音とエフェクト音のミックスバランスを調節します。"};
// One text shared by all twelve custom-note menus; updateLanguage sets it in its own loop, not
// through kTooltips.
inline constexpr const char* kTooltipCustomNotes[2] = {
    "Sets the shift amount for each note in \"Custom Scale\" mode (Harmonizer only).",
    "\"Custom Scale\" モード時における、各ノートのシフト量を設定します (Harmonizer のみ)。"};

} // namespace Mirelo
