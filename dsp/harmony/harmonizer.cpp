#include "dsp/harmony/harmonizer.h"

namespace Mirelo {

// The monophonic engines are compiled once here, with the harmonizers built on them.
template class CPitchShifter<float, kDetectPitchMonophonic>;
template class CPitchShifter<double, kDetectPitchMonophonic>;
template class CHarmonizer<float>;
template class CHarmonizer<double>;

} // namespace Mirelo
