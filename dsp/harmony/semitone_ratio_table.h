#pragma once
// Equal-tempered ratios of 0..12 semitones, up (row 0) and down (row 1), each the nearest value of
// the sample type (the literals carry more digits than a double and are rounded once per type).

namespace Mirelo {

template <typename T>
inline constexpr T kSemitoneRatioTable[2][13] = {
    {static_cast<T>(1.0L), static_cast<T>(1.05946309435929526456L),
     static_cast<T>(1.12246204830937298143L), static_cast<T>(1.18920711500272106672L),
     static_cast<T>(1.25992104989487316477L), static_cast<T>(1.33483985417003436483L),
     static_cast<T>(1.41421356237309504880L), static_cast<T>(1.49830707687668149880L),
     static_cast<T>(1.58740105196819947475L), static_cast<T>(1.68179283050742908606L),
     static_cast<T>(1.78179743628067860948L), static_cast<T>(1.88774862536338699328L),
     static_cast<T>(2.0L)},
    {static_cast<T>(1.0L), static_cast<T>(0.94387431268169349664L),
     static_cast<T>(0.89089871814033930474L), static_cast<T>(0.84089641525371454303L),
     static_cast<T>(0.79370052598409973738L), static_cast<T>(0.74915353843834074940L),
     static_cast<T>(0.70710678118654752440L), static_cast<T>(0.66741992708501718242L),
     static_cast<T>(0.62996052494743658238L), static_cast<T>(0.59460355750136053336L),
     static_cast<T>(0.56123102415468649072L), static_cast<T>(0.52973154717964763228L),
     static_cast<T>(0.5L)},
};

} // namespace Mirelo
